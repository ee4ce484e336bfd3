/*
 * Makes test movies with ffmpeg's generated sources, and reads movies back as raw pixels or as
 * single ffprobe entries. Every command goes through Checked, which finds the program on PATH,
 * runs it and turns a nonzero exit status into an exception. Decoding passes through a raw file in
 * a temporary folder, which is then cut into frames by size alone.
 */
#include "tests/support/ffmpeg_clips.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace testing_support {
namespace fs = std::filesystem;

std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    // An empty entry means the current folder, as in a shell: "/a::/b" looks in /a, then ".", then
    // /b.
    fs::path candidate = fs::path(folder.empty() ? "." : folder) / name;
    std::error_code ignored;
    // The error_code form answers false for a folder that cannot be looked into, so the search
    // goes on instead of throwing.
    if (fs::is_regular_file(candidate, ignored)) return candidate.string();
  }
  throw std::runtime_error("no program " + name + " on PATH");
}

namespace {

std::string Checked(const std::string& program, const std::vector<std::string>& args) {
  ProgramResult result = RunProgram(FindProgram(program), args);
  if (result.exitStatus != 0) {
    std::string command = program;
    for (const std::string& arg : args) command += " " + arg;
    throw std::runtime_error(command + " failed: " + result.err);
  }
  return result.out;
}

}  // namespace

std::string RunFfmpeg(const std::vector<std::string>& args) {
  // With -nostdin ffmpeg cannot wait for or swallow the test's input, and -y keeps it from asking
  // before it overwrites a file.
  std::vector<std::string> all{"-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
  all.insert(all.end(), args.begin(), args.end());
  return Checked("ffmpeg", all);
}

std::string RunFfprobe(const std::vector<std::string>& args) {
  std::vector<std::string> all{"-v", "error"};
  all.insert(all.end(), args.begin(), args.end());
  return Checked("ffprobe", all);
}

std::string ProbeStreamEntry(const fs::path& movie, const std::string& entry) {
  std::vector<std::string> args{"-select_streams", "v:0", "-show_entries", "stream=" + entry,
                                "-of", "default=noprint_wrappers=1:nokey=1"};
  // ffprobe fills nb_read_frames only when told to count, which makes it read through the whole
  // stream.
  if (entry == "nb_read_frames") args.insert(args.begin(), "-count_frames");
  args.push_back(movie.string());
  std::string out = RunFfprobe(args);
  // A transport stream lists the stream under its program as well: the first line is enough.
  out = out.substr(0, out.find('\n'));
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

std::string WritePanningInterlacedSource(const fs::path& file, int width, int height,
                                         int frames) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  // tinterlace weaves two pictures into one frame, so 50 pictures a second become 25 frames, and
  // 10 frames use up 20 pictures. Weaving in gbrp, which has no subsampled colour, keeps each
  // row's colour from its own picture.
  RunFfmpeg({"-f", "lavfi", "-i",
             "testsrc2=s=" + size + ":r=50,scroll=h=0.01:v=0.02,format=gbrp,"
                                    "tinterlace=mode=interleave_top",
             "-frames:v", std::to_string(frames), "-c:v", "ffv1", "-field_order", "tt",
             file.string()});
  return file.string();
}

std::string WriteWovenSmallMovie(const fs::path& file, int frames) {
  // The weave comes first, in full-colour gbrp; interl=1 then makes scale subsample each field by
  // itself. Without it the chroma of the two moments would be blended.
  RunFfmpeg({"-f", "lavfi", "-i",
             "testsrc2=s=64x48:r=60,format=gbrp,tinterlace=mode=interleave_top", "-frames:v",
             std::to_string(frames), "-vf", "scale=interl=1,format=yuv420p", "-c:v", "ffv1",
             "-field_order", "tt", file.string()});
  return file.string();
}

// The raw file carries no dimensions, so width and height must be those of the picture after
// filter; wrong ones would cut the frames in the wrong places.
DecodedMovie DecodeWithFfmpeg(const fs::path& movie, int width, int height,
                              const std::string& filter, int bits) {
  TempDir folder;
  std::string raw = folder.File("frames.raw");
  std::string format = bits > 8 ? "rgb48le" : "rgb24";
  std::vector<std::string> args{"-i", movie.string()};
  args.push_back("-vf");
  // The format step comes last, so filter still sees the movie's own pixel format:
  // "scale=interl=1" at 8 bits gives "scale=interl=1,format=rgb24".
  args.push_back((filter.empty() ? std::string() : filter + ",") + "format=" + format);
  for (const char* arg : {"-f", "rawvideo", "-pix_fmt"}) args.emplace_back(arg);
  args.push_back(format);
  args.push_back(raw);
  RunFfmpeg(args);
  std::ifstream in(raw, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  size_t valueBytes = bits > 8 ? 2 : 1;
  size_t frameValues = static_cast<size_t>(width) * height * 3;
  size_t frameBytes = frameValues * valueBytes;
  DecodedMovie decoded{width, height, {}};
  // A 64x48 frame has 9216 values, which is 9216 bytes at 8 bits and 18432 at 16. An incomplete
  // frame at the end is dropped.
  for (size_t at = 0; at + frameBytes <= bytes.size(); at += frameBytes) {
    std::vector<uint16_t> frame(frameValues);
    for (size_t i = 0; i < frameValues; ++i) {
      // rgb48le stores the low byte first: 0x34, 0x12 becomes 0x1234.
      frame[i] = valueBytes == 2 ? static_cast<uint16_t>(bytes[at + 2 * i] |
                                                         (bytes[at + 2 * i + 1] << 8))
                                 : bytes[at + i];
    }
    decoded.frames.push_back(std::move(frame));
  }
  return decoded;
}

}  // namespace testing_support
