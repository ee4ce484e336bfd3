// The program's command line, end to end: help for the program and for every command, and the
// same refusal of an unknown option by every command.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "minihost/app/program_version.h"
#include "tests/support/program_run.h"

namespace {

using testing_support::Lines;
using testing_support::ProgramResult;
using testing_support::RunMinihost;

// Each command as it is named on the command line.
const std::vector<std::vector<std::string>> kCommands = {
    {"classes"}, {"render"}, {"scene", "new"}, {"scene", "dump"}, {"viewport"},
    {"edit"},    {"footage"}, {"montage"}};

// The space goes in front of every word but the first, so {"scene", "new"} becomes "scene new"
// without a trailing space.
std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

// Takes the words by value, so the caller's list stays unchanged and calls can be nested to append
// several words.
std::vector<std::string> With(std::vector<std::string> words, const std::string& last) {
  words.push_back(last);
  return words;
}

TEST(CommandLine, ProgramHelpListsEveryCommandOnOneLine) {
  // The three spellings must give the same listing on standard output, with nothing on standard
  // error.
  for (const std::vector<std::string>& asked :
       {std::vector<std::string>{"--help"}, {"help"}, {"-h"}}) {
    ProgramResult run = RunMinihost(asked);
    EXPECT_EQ(run.exitStatus, 0) << asked[0];
    EXPECT_TRUE(run.err.empty()) << run.err;
    for (const auto& command : kCommands) {
      int lines = 0;
      for (const std::string& line : Lines(run.out)) {
        // The two leading spaces and the one after the name make this match a whole command name
        // at the start of an entry, not a longer name or a mention inside a description.
        if (line.rfind("  " + Joined(command) + " ", 0) == 0) ++lines;
      }
      EXPECT_EQ(lines, 1) << Joined(command) << " in\n" << run.out;
    }
  }
  // A group's word alone lists its verbs.
  ProgramResult group = RunMinihost({"help", "scene"});
  EXPECT_EQ(group.exitStatus, 0);
  EXPECT_NE(group.out.find("  scene new "), std::string::npos) << group.out;
  EXPECT_NE(group.out.find("  scene dump "), std::string::npos) << group.out;
  // The absence of render shows that the list is limited to the group and is not the full program
  // help.
  EXPECT_EQ(group.out.find("  render "), std::string::npos) << group.out;
  // Without a command the same list goes to standard error, as a usage error.
  ProgramResult bare = RunMinihost({});
  EXPECT_EQ(bare.exitStatus, 1);
  // The text must equal the requested help exactly; only the stream and the exit status differ.
  EXPECT_EQ(bare.err, RunMinihost({"--help"}).out);
}

TEST(CommandLine, VersionIsTheProjectsOnOneLine) {
  for (const char* asked : {"--version", "version"}) {
    ProgramResult run = RunMinihost({asked});
    EXPECT_EQ(run.exitStatus, 0) << asked;
    // The comparison covers the whole output, so a second line or a missing newline fails.
    EXPECT_EQ(run.out, "minihost " + std::string(minihost::app::ProgramVersion()) + "\n") << asked;
    EXPECT_TRUE(run.err.empty()) << run.err;
  }
  // The comparison above would also pass with an empty version, so this asks for at least a dotted
  // one.
  EXPECT_NE(std::string(minihost::app::ProgramVersion()).find('.'), std::string::npos);
  // The version request takes no further arguments and must not ignore one.
  EXPECT_EQ(RunMinihost({"--version", "extra"}).exitStatus, 1);
}

TEST(CommandLine, EveryCommandsHelpExitsZeroWithItsUsageAndOptions) {
  for (const auto& command : kCommands) {
    std::vector<std::string> viaHelp = {"help"};
    // Puts the command's words after "help", so a two-word command is asked for as "help scene
    // new" and must give the same usage line as "scene new --help".
    viaHelp.insert(viaHelp.end(), command.begin(), command.end());
    for (const std::vector<std::string>& asked : {With(command, "--help"), viaHelp}) {
      ProgramResult run = RunMinihost(asked);
      EXPECT_EQ(run.exitStatus, 0) << Joined(asked) << "\n" << run.err;
      EXPECT_EQ(run.out.rfind("usage: minihost " + Joined(command), 0), 0u) << run.out;
      EXPECT_NE(run.out.find("  --help "), std::string::npos) << run.out;
    }
  }
}

TEST(CommandLine, RenderHelpShowsEveryOptionScriptsUse) {
  ProgramResult run = RunMinihost({"render", "--help"});
  ASSERT_EQ(run.exitStatus, 0);
  // Each entry is an option together with its value text. The search adds a space on both sides,
  // so a choice list that has grown, such as one continuing after "8|16", no longer matches and
  // has to be updated here.
  for (const char* option :
       {"--map IMAGE", "--scene FILE", "--out PATTERN", "--frames A-B", "--size WxH",
        "--quad X0,Y0,X1,Y1", "--fields even|odd|none", "--field-order even|odd|auto",
        "--end loop|pingpong|hold", "--start-frame N", "--rate R", "--filter pyramidal|sat|none",
        "--alpha image|rgb|none", "--mono rgb|alpha", "--map-class field|plain",
        "--ticks-per-frame N", "--save-scene FILE", "--depth 8|16", "--plugins DIR",
        "--codec NAME", "--chunk K/N", "--skip-existing"}) {
    EXPECT_NE(run.out.find("  " + std::string(option) + " "), std::string::npos)
        << option << " in\n"
        << run.out;
  }
}

TEST(CommandLine, EveryCommandCallsAnUnknownOptionUnknown) {
  for (const auto& command : kCommands) {
    // Alone, where a value would be missing if it were taken for an option with one, and
    // followed by a word, which it must not take as its value.
    for (const std::vector<std::string>& args :
         {With(command, "--bogus"), With(With(command, "--bogus"), "1")}) {
      ProgramResult run = RunMinihost(args);
      EXPECT_EQ(run.exitStatus, 1) << Joined(args);
      std::vector<std::string> lines = Lines(run.err);
      // Exactly one line is allowed, so the refusal must not be followed by the usage text. The
      // assertion also guards the access to lines[0].
      ASSERT_EQ(lines.size(), 1u) << Joined(args) << "\n" << run.err;
      // The prefix carries the full command name, for example "minihost scene new: ", including
      // the verb.
      EXPECT_EQ(lines[0], "minihost " + Joined(command) + ": unknown option '--bogus'");
    }
  }
}

TEST(CommandLine, ValueErrorsNameTheOptionGiven) {
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  // --crop and --quad are refused in the same words, so only the option's name tells them apart.
  // The prefix goes as far as the words were understood: "minihost scene:" for a bad verb, but
  // plain "minihost:" when the command itself is unknown.
  for (const Case& c : std::vector<Case>{
           {{"montage", "--out", "m.png", "--crop", "0,0,0,0", "a.png"},
            "minihost montage: --crop takes X0,Y0,X1,Y1 with X0 < X1 and Y0 < Y1, not '0,0,0,0'"},
           {{"render", "--map", "a.png", "--out", "f%04d.png", "--quad", "0,0,0,0"},
            "minihost render: --quad takes X0,Y0,X1,Y1 with X0 < X1 and Y0 < Y1, not '0,0,0,0'"},
           {{"render", "--map", "a.png", "--out", "f%04d.png", "--ticks-per-frame", "1"},
            "minihost render: --ticks-per-frame takes a whole number of at least 2, not '1'"},
           {{"footage", "--out", "f%04d.png", "--frames"},
            "minihost footage: --frames needs a whole number from 1 to 100000"},
           {{"montage", "x.png", "--bogus"}, "minihost montage: unknown option '--bogus'"},
           {{"scene", "rename"}, "minihost scene: unknown verb 'rename'; use new or dump"},
           {{"frobnicate"},
            "minihost: unknown command 'frobnicate'; 'minihost --help' lists them"},
       }) {
    ProgramResult run = RunMinihost(c.args);
    EXPECT_EQ(run.exitStatus, 1) << Joined(c.args);
    // Comparing all of standard error means that one line and its newline are the entire output.
    EXPECT_EQ(run.err, c.line + "\n") << Joined(c.args);
  }
}

// The README shows help as indented blocks, which must be what the program prints.
TEST(CommandLine, ReadmeShowsTheHelpThatTheProgramPrints) {
  // README_PATH comes from the build. If the file cannot be opened, the text stays empty and the
  // search below fails, so a wrong path does not pass unnoticed.
  std::ifstream file(README_PATH);
  std::stringstream readme;
  readme << file.rdbuf();
  for (const std::vector<std::string>& asked :
       {std::vector<std::string>{"--help"}, {"render", "--help"}}) {
    ProgramResult run = RunMinihost(asked);
    ASSERT_EQ(run.exitStatus, 0);
    // The block starts with the shell line as the README shows it, which ties each listing to the
    // command that prints it.
    std::string block = "    $ build/bin/minihost " + Joined(asked) + "\n";
    for (const std::string& line : Lines(run.out)) {
      // Empty lines get no indentation, so the README must not have trailing spaces there.
      block += line.empty() ? "\n" : "    " + line + "\n";
    }
    // The block is searched for as one piece, so any change to a help text, its order or its
    // wrapping needs the same change in the README.
    EXPECT_NE(readme.str().find(block), std::string::npos)
        << "README.md lacks, as printed:\n"
        << block;
  }
}

}  // namespace
