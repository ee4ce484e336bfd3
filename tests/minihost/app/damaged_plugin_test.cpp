// The commands that load the plug-in folder, given one with a damaged module beside a good one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/damaged_modules.h"
#include "tests/support/image_files.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::DamagedModule;
using testing_support::Lines;
using testing_support::ProgramResult;
using testing_support::RunMinihost;
using testing_support::TempDir;

// Runs the minihost program on folders of copied plug-in modules and judges it by exit status,
// error lines and output. The first test takes the damaged modules one at a time, each in a fresh
// folder beside a good one: `classes` and `render` must both report the damaged module in one line
// and still use the good one, but only `classes` exits with 1. The second test gives render a
// module that loads but offers no field map class, and there render itself must fail.
TEST(DamagedPlugin, EachCommandSkipsItWithOneLineAndGoesOn) {
  TempDir source;
  const std::string image =
      testing_support::WriteSolidImage(source.File("i.png"), {4, 4, 3, 8}, {10, 20, 30, 0});
  TempDir made;
  for (const DamagedModule& damaged : testing_support::WriteDamagedModules(made.Path())) {
    SCOPED_TRACE(damaged.name);
    TempDir plugins;
    fs::copy_file(made.File(damaged.name), plugins.File(damaged.name));
    fs::copy_file(KESTRUM_PLUGIN_PATH, plugins.File("kestrum.dlt"));
    // Both commands must print this same text after their own prefix. It names the copy in this
    // round's folder, not the file it was copied from.
    const std::string refusal = plugins.File(damaged.name) + ": cannot load the module: ";

    ProgramResult classes = RunMinihost({"classes", "--plugins", plugins.Path().string()});
    EXPECT_EQ(classes.exitStatus, 1) << classes.err;
    std::vector<std::string> lines = Lines(classes.err);
    ASSERT_EQ(lines.size(), 1u) << classes.err;
    // Searching from position 0 for a match at 0 makes this a test of how the line begins; the
    // reason may stand anywhere in it.
    EXPECT_EQ(lines[0].rfind("minihost classes: " + refusal, 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(damaged.reason), std::string::npos) << lines[0];
    EXPECT_NE(classes.out.find("module kestrum.dlt "), std::string::npos) << classes.out;

    TempDir out;
    ProgramResult render = RunMinihost({"render", "--plugins", plugins.Path().string(), "--map",
                                        image, "--out", out.File("r%04d.png")});
    EXPECT_EQ(render.exitStatus, 0) << render.err;
    lines = Lines(render.err);
    ASSERT_EQ(lines.size(), 1u) << render.err;
    EXPECT_EQ(lines[0].rfind("minihost: warning: " + refusal, 0), 0u) << lines[0];
    EXPECT_TRUE(fs::exists(out.File("r0000.png")));
  }
}

// A folder whose modules offer no field map is the user's to fix, as `classes` says of it.
TEST(DamagedPlugin, AFolderWithoutTheMapClassIsTheUsersError) {
  TempDir source;
  const std::string image =
      testing_support::WriteSolidImage(source.File("i.png"), {4, 4, 3, 8}, {10, 20, 30, 0});
  TempDir plugins;
  fs::copy_file(ACCEPTED_FIXTURE_PLUGIN, plugins.File("fixture.dlt"));
  TempDir out;
  ProgramResult render = RunMinihost({"render", "--plugins", plugins.Path().string(), "--map",
                                      image, "--out", out.File("r%04d.png")});
  EXPECT_EQ(render.exitStatus, 1);
  // The whole error output is compared, so a warning about loading the fixture would fail this
  // too.
  EXPECT_EQ(Lines(render.err),
            std::vector<std::string>{
                "minihost render: no loaded plug-in offers the field map class "
                "0x185E5729:0x1E7550F8"});
}

}  // namespace
