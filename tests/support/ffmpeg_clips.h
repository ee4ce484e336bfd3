// Movies made and decoded by the ffmpeg program (Debian's ffmpeg package) for tests that compare
// our movie reading and writing with FFmpeg's own. Every helper throws std::runtime_error with
// the command's error text when the program fails, so a test that cannot make its fixture fails.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// The full path of a program found on PATH; throws when there is none.
std::string FindProgram(const std::string& name);

// Runs ffmpeg (quiet, overwriting) with args and answers what it printed on standard output.
std::string RunFfmpeg(const std::vector<std::string>& args);

// Runs ffprobe with args and answers its standard output.
std::string RunFfprobe(const std::vector<std::string>& args);

// One video stream entry of ffprobe, such as "field_order" or "nb_read_frames" (counted).
std::string ProbeStreamEntry(const std::filesystem::path& movie, const std::string& entry);

// Writes a lossless RGB movie (FFV1, flagged top field first) of a picture that moves across
// and down every field, at twice the frame rate, woven into frames top field first as a camera
// records them: every field's colours differ from the other field's where they meet, as panned
// footage's do. Answers file.
std::string WritePanningInterlacedSource(const std::filesystem::path& file, int width,
                                         int height, int frames);

// A small interlaced 4:2:0 FFV1 movie (64x48): two moving pictures of testsrc2 woven into
// each of frames frames, top field first, subsampled field by field, tagged tt. Answers file.
std::string WriteWovenSmallMovie(const std::filesystem::path& file, int frames);

// A movie decoded by ffmpeg: each frame's pixels as RGB, 8 or 16 bits a channel, row after row.
struct DecodedMovie {
  int width = 0;
  int height = 0;
  std::vector<std::vector<uint16_t>> frames;  // width × height × 3 values each
};

// Decodes movie with ffmpeg through filter (empty for none; "scale=interl=1" decodes fields
// apart) to 8-bit RGB (bits 8) or 16-bit RGB (bits 16).
DecodedMovie DecodeWithFfmpeg(const std::filesystem::path& movie, int width, int height,
                              const std::string& filter, int bits);

}  // namespace testing_support
