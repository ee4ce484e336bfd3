// The built minihost-rc program: the C++ source it writes holds exactly the serialised
// resources, and errors come back as "file:line: message" with exit status 1.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "minihost/compiled_resources/resource_blob.h"
#include "minihost/tools/rc/resource_source_writer.h"
#include "minihost/tools/rc/script_compiler.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs the built program through the shell and judges it by what it leaves behind: exit status,
// error text and output file. Tests that start it keep the script, the output and the captured
// errors in a TempDir of their own. RunCompiler fills this struct, whose status is -1 until a
// normal exit is seen. The expected bytes come from calling the compiler and serialiser directly,
// so the program is checked for agreeing with them, not for the format itself.
struct ProgramRun {
  int status = -1;
  std::string errors;
};

// Keeps the shell from splitting or expanding a path. The text must not contain a single quote,
// which would end the quoting early.
std::string Quote(const std::string& text) { return "'" + text + "'"; }

// The arguments go into the command line as they are, so callers quote each path themselves and
// can also pass none. Each run overwrites stderr.txt, which lets one directory serve several runs.
ProgramRun RunCompiler(const std::string& arguments, const testing_support::TempDir& dir) {
  const std::string errorFile = dir.File("stderr.txt");
  const std::string command =
      Quote(MINIHOST_RC_PROGRAM) + " " + arguments + " 2>" + Quote(errorFile);
  const int raw = std::system(command.c_str());
  ProgramRun run;
  // system() returns a wait status, not the exit code, so it has to be unpacked before it can be
  // compared with 1.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in(errorFile);
  // Error text holds no null character, so this delimiter makes getline read the whole file, line
  // breaks included.
  std::getline(in, run.errors, '\0');
  return run;
}

// Gives an empty string when the file can't be opened.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const std::string& path, const std::string& text) {
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the program is started.
  std::ofstream(path, std::ios::binary) << text;
}

// The bytes of the array in a source written by ResourceArraySource.
std::vector<unsigned char> ArrayBytes(const std::string& source) {
  std::vector<unsigned char> bytes;
  // Expects two lower-case digits and a comma, such as "0x0a,". A byte written otherwise is
  // skipped and shows up as a difference in the result.
  const std::regex byte("0x([0-9a-f]{2}),");
  // The first brace of the source has to be the one that opens the array.
  const size_t start = source.find('{');
  const std::string body = source.substr(start, source.find("};") - start);
  for (std::sregex_iterator it(body.begin(), body.end(), byte), end; it != end; ++it) {
    bytes.push_back(static_cast<unsigned char>(std::stoi((*it)[1].str(), nullptr, 16)));
  }
  return bytes;
}

constexpr const char* kScript =
    "#include <windows.h>\n"
    "STRINGTABLE\nBEGIN\n  1 \"one\"\nEND\n"
    "2 DIALOG 0, 0, 20, 20\nSTYLE WS_CHILD\nBEGIN\n  PUSHBUTTON \"P\", 3, 0, 0, 5, 5\nEND\n";

TEST(MinihostRcProgram, WritesTheSerialisedResourcesAsTheExportedArray) {
  testing_support::TempDir dir;
  WriteText(dir.File("in.rc"), kScript);
  const ProgramRun run = RunCompiler(Quote(dir.File("in.rc")) + " -o " + Quote(dir.File("out.cpp")), dir);
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::string source = ReadText(dir.File("out.cpp"));
  EXPECT_NE(source.find("#include \"host/plugin.h\""), std::string::npos);
  EXPECT_NE(source.find("extern \"C\" PLUGIN_EXPORT const unsigned char PluginResourceData[] = {"),
            std::string::npos);
  const std::vector<unsigned char> expected =
      minihost::SerializeResources(minihost::rc::CompileScriptText(kScript, "in.rc", dir.Path()));
  EXPECT_EQ(ArrayBytes(source), expected);
  // No temporary file may remain beside the finished output.
  EXPECT_FALSE(std::filesystem::exists(dir.File("out.cpp.tmp")));
}

TEST(MinihostRcProgram, SourceWriterHoldsEveryByte) {
  std::vector<unsigned char> blob;
  // 7 has no common factor with 256, so 300 steps pass through every byte value; i = 37 gives 259,
  // which is stored as 3.
  for (int i = 0; i < 300; ++i) blob.push_back(static_cast<unsigned char>(i * 7));
  EXPECT_EQ(ArrayBytes(minihost::rc::ResourceArraySource(blob, "x.rc")), blob);
}

TEST(MinihostRcProgram, ScriptErrorIsReportedWithFileAndLine) {
  testing_support::TempDir dir;
  const std::string input = dir.File("broken.rc");
  // The unquoted word is on the fourth line, which is where the ":4: " expected below comes from.
  WriteText(input, "STRINGTABLE\nBEGIN\n  1 \"one\"\n  2 two\nEND\n");
  const ProgramRun run = RunCompiler(Quote(input) + " -o " + Quote(dir.File("out.cpp")), dir);
  EXPECT_EQ(run.status, 1);
  // rfind from position 0 succeeds only at the very start, so this tests for a prefix.
  EXPECT_EQ(run.errors.rfind(input + ":4: ", 0), 0u) << run.errors;
  EXPECT_FALSE(std::filesystem::exists(dir.File("out.cpp")));
}

TEST(MinihostRcProgram, BadCommandLinesAndFilesExitWithOne) {
  testing_support::TempDir dir;
  WriteText(dir.File("in.rc"), kScript);
  const std::string in = Quote(dir.File("in.rc"));
  const std::string out = Quote(dir.File("out.cpp"));
  struct Case {
    std::string arguments;
    const char* message;
  };
  // The usage cases use a readable script and a writable output path, so only the shape of the
  // arguments can be at fault. The last two are well formed and fail on the files.
  const Case cases[] = {
      {"", "usage"},
      {in, "usage"},
      {"-o " + out, "usage"},
      {in + " -o " + out + " extra.rc", "usage"},
      {in + " -x " + out, "usage"},
      {Quote(dir.File("missing.rc")) + " -o " + out, "cannot open script"},
      {in + " -o " + Quote(dir.File("no/such/dir/out.cpp")), "cannot write"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ProgramRun run = RunCompiler(c.arguments, dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
  }
}

}  // namespace
