// Every error is one line of ours that says what is wrong with which file: the image libraries'
// own output never reaches the terminal, and no reason is empty or "unknown".
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/image_files.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Lines;
using testing_support::ProgramResult;
using testing_support::RunMinihost;
using testing_support::TempDir;
using Bytes = std::vector<uint8_t>;

Bytes ReadBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An image whose pixels do not compress to nothing, so that cutting it cuts its pixel data.
std::string Noise(const fs::path& file, int width = 32, int height = 24) {
  return testing_support::WriteImage(file, {width, height, 3, 8}, [](int x, int y) {
    const uint16_t v = static_cast<uint16_t>((x * 7919 + y * 104729) % 251);
    return testing_support::ChannelValues{v, static_cast<uint16_t>(255 - v),
                                          static_cast<uint16_t>((v * 3) % 256), 0};
  });
}

struct DamagedFile {
  std::string name;
  std::string reason;  // a part of the line that says what is wrong
};

std::vector<DamagedFile> WriteDamagedFiles(const TempDir& dir) {
  std::vector<DamagedFile> files;
  for (const char* extension : {"png", "tif", "dpx", "jpg", "exr", "tga"}) {
    Bytes whole = ReadBytes(Noise(dir.Path() / (std::string("whole.") + extension)));
    const std::string name = std::string("cut.") + extension;
    testing_support::WriteBytes(dir.Path() / name, Bytes(whole.begin(), whole.begin() +
                                                                   whole.size() / 2));
    files.push_back({name, "damaged"});
  }
  // A TIFF of many strips cut short: the library once inflated its strips on threads of its own
  // and crashed reading past the data.
  Bytes tiff = ReadBytes(Noise(dir.Path() / "whole-hd.tif", 1920, 1080));
  testing_support::WriteBytes(dir.Path() / "cut-hd.tif",
                              Bytes(tiff.begin(), tiff.begin() + tiff.size() / 2));
  files.push_back({"cut-hd.tif", "damaged"});
  // Pixel data that libpng cannot inflate, and a header whose check sum is wrong: libpng prints
  // both to standard error itself before it hands the failure back.
  Bytes png = ReadBytes(dir.File("whole.png"));
  Bytes scrambled = png;
  const std::string idat = "IDAT";
  auto data = std::search(scrambled.begin(), scrambled.end(), idat.begin(), idat.end());
  for (auto it = data + 10; it < data + 40; ++it) *it ^= 0x5A;
  testing_support::WriteBytes(dir.Path() / "scrambled.png", scrambled);
  files.push_back({"scrambled.png", "damaged"});
  Bytes badSum = png;
  badSum[16 + 6] ^= 1;  // a byte of the header chunk's data
  testing_support::WriteBytes(dir.Path() / "bad-sum.png", badSum);
  files.push_back({"bad-sum.png", "CRC"});
  return files;
}

void ExpectOneLineAbout(const ProgramResult& run, const std::string& prefix,
                        const std::string& reason) {
  EXPECT_EQ(run.exitStatus, 1);
  std::vector<std::string> lines = Lines(run.err);
  ASSERT_EQ(lines.size(), 1u) << run.err;
  EXPECT_EQ(lines[0].rfind(prefix, 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(reason), std::string::npos) << lines[0];
  EXPECT_EQ(lines[0].find("unknown error"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].back(), ' ') << "an empty reason: " << lines[0];
}

TEST(OneLineErrors, DamagedImagesGiveOneLineOfOurs) {
  TempDir dir;
  for (const DamagedFile& damaged : WriteDamagedFiles(dir)) {
    SCOPED_TRACE(damaged.name);
    const std::string file = dir.File(damaged.name);
    ExpectOneLineAbout(RunMinihost({"montage", "--out", dir.File("m.png"), file}),
                       "minihost montage: " + file + ": ", damaged.reason);
    ExpectOneLineAbout(RunMinihost({"render", "--map", file, "--out", dir.File("r%04d.png")}),
                       "minihost render: " + file + ": ", damaged.reason);
    EXPECT_FALSE(fs::exists(dir.File("m.png")));
  }
}

TEST(OneLineErrors, InputsThatAreNoImageFileSayWhy) {
  TempDir dir;
  const std::string image = Noise(dir.Path() / "i.png");
  fs::create_directory(dir.File("folder.png"));
  const std::string list = dir.File("nul.ifl");
  {
    std::ofstream out(list, std::ios::binary);
    out << "i.png\n" << std::string("ab\0cd.png", 9) << "\n";
  }
  struct Case {
    std::string map;
    std::string line;
  };
  const Case cases[] = {
      {dir.File("folder.png"), dir.File("folder.png") + ": is a folder, not a file"},
      {list, list + ": line 2 holds a NUL byte, which no file name can hold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map);
    ProgramResult run = RunMinihost({"render", "--map", c.map, "--out", dir.File("r%04d.png")});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(Lines(run.err), std::vector<std::string>{"minihost render: " + c.line});
  }
}

}  // namespace
