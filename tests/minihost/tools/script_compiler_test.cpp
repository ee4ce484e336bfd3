// The resource compiler on small scripts written by the tests: string tables, every control
// statement with its compiled style, dialog styles, version resources, the preprocessor, and
// errors with the line they are reported at.
#include "minihost/tools/rc/script_compiler.h"

#include <gtest/gtest.h>

#include <fstream>

#include "minihost/tools/rc/compile_error.h"
#include "tests/support/temp_dir.h"

namespace minihost::rc {
namespace {

// The style bits are written out as numbers, so the expected values below do not lean on the
// compiler's own table of names: a wrong entry there shows up as a mismatch.
constexpr uint32_t kChild = 0x40000000;
constexpr uint32_t kVisible = 0x10000000;
// 0x50000000, the base style of a control statement. A script can still take a bit away, as the
// NOT WS_VISIBLE row below does, which leaves kChild alone.
constexpr uint32_t kControl = kChild | kVisible;
constexpr uint32_t kGroup = 0x00020000;
constexpr uint32_t kTabStop = 0x00010000;
constexpr uint32_t kBorder = 0x00800000;

// The name "test.rc" only serves error locations, since the script is passed as text. A
// CompileError is not caught here, so it ends the calling test as a failure.
CompiledResources Compile(const std::string& script) {
  return CompileScriptText(script, "test.rc", ".");
}

// The message of the error a script gives, with the line it is reported at.
struct Failure {
  std::string file;
  int line = 0;
  std::string message;
};

Failure CompileFailure(const std::string& script, const std::filesystem::path& dir = ".") {
  try {
    CompileScriptText(script, "test.rc", dir);
  } catch (const CompileError& error) {
    // The values are copied out because the exception object ends with the handler; their order
    // must match the fields of Failure.
    return {error.location.file, error.location.line, error.message};
  }
  // ADD_FAILURE instead of FAIL, since FAIL returns without a value and cannot be used in a
  // function that returns one.
  ADD_FAILURE() << "no error for:\n" << script;
  return {};
}

// Creates the parent directories first, so a path such as sub/more.h works in an empty directory.
// Binary mode keeps each \n a single byte, and the temporary stream closes at the end of the
// statement, so the text is on disk before a compile reads it.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The returned reference points into the argument, so callers keep the CompiledResources in a
// named variable for as long as they use the dialog.
const DialogTemplate& OnlyDialog(const CompiledResources& resources) {
  EXPECT_EQ(resources.dialogs.size(), 1u);
  return resources.dialogs.begin()->second;
}

// --- String tables -------------------------------------------------------------------------

TEST(ScriptCompiler, StringTableRowsWithAndWithoutComma) {
  // The comma after the id is optional, and the id may be an expression: 100 + 1 gives 101 and
  // 0x10L gives 16. BEGIN/END and braces mean the same, and rows from both tables land in one map.
  // 65535 is the largest id accepted, as ids must fit in 16 bits.
  const CompiledResources resources = Compile(
      "STRINGTABLE DISCARDABLE\n"
      "BEGIN\n"
      "  1 \"one\"\n"
      "  2, \"two\"\n"
      "  100 + 1 \"sum\"\n"
      "  0x10L, \"hex\"\n"
      "END\n"
      "STRINGTABLE { 65535 \"last\" }\n");
  const std::map<uint32_t, std::string> expected = {
      {1, "one"}, {2, "two"}, {101, "sum"}, {16, "hex"}, {65535, "last"}};
  // Comparing the whole map also catches a row that should not be there.
  EXPECT_EQ(resources.strings, expected);
}

TEST(ScriptCompiler, TextEscapesAreDecoded) {
  // Two layers of escapes are at work: C++ removes the first, the script compiler the second. Row
  // 3 reaches the compiler as \x41\102\\, which is hex 41 for A, octal 102 (66) for B, and one
  // backslash. Row 1 reaches it with doubled quotes, each pair standing for one quote.
  const CompiledResources resources = Compile(
      "STRINGTABLE\nBEGIN\n"
      "  1 \"say \"\"hi\"\"\"\n"
      "  2 \"tab\\tnewline\\n\"\n"
      "  3 \"\\x41\\102\\\\\"\n"
      "  4 \"a // not a comment /* nor this */\"\n"
      "  5 L\"wide\"\n"
      "  6 \"File Not Found: %s\"\n"
      "END\n");
  EXPECT_EQ(resources.strings.at(1), "say \"hi\"");
  EXPECT_EQ(resources.strings.at(2), "tab\tnewline\n");
  EXPECT_EQ(resources.strings.at(3), "AB\\");
  // Comment marks inside quotes are text, so comments cannot be stripped without keeping track of
  // strings.
  EXPECT_EQ(resources.strings.at(4), "a // not a comment /* nor this */");
  // The L prefix is accepted and leaves no trace in the stored string.
  EXPECT_EQ(resources.strings.at(5), "wide");
  EXPECT_EQ(resources.strings.at(6), "File Not Found: %s");
}

// --- Control statements --------------------------------------------------------------------

struct StatementCase {
  const char* statement;  // a line inside BEGIN ... END of a DIALOG
  const char* windowClass;
  const char* text;
  int id;
  // The complete style word after defaults, written styles and NOT are combined, not just what the
  // row adds.
  uint32_t style;
  uint32_t exStyle;
};

TEST(ScriptCompiler, ControlStatementsGiveClassesAndFullStyles) {
  // The low bits pick the kind within a class, such as 0x9 for an auto radio button. PUSHBUTTON
  // starts at 0x50010000; WS_GROUP | NOT WS_TABSTOP adds 0x20000 and clears 0x10000, giving
  // 0x50020000. EDITTEXT starts at 0x50810000; ES_READONLY | NOT WS_BORDER gives 0x50010800. NOT
  // therefore has to act on the defaults as well as on the written bits.
  const StatementCase cases[] = {
      // Default styles of the statements.
      {"PUSHBUTTON \"Push\", 10, 1, 2, 3, 4", "BUTTON", "Push", 10, kControl | kTabStop | 0x0, 0},
      {"DEFPUSHBUTTON \"Def\", 11, 1, 2, 3, 4", "BUTTON", "Def", 11, kControl | kTabStop | 0x1, 0},
      {"CHECKBOX \"C\", 12, 1, 2, 3, 4", "BUTTON", "C", 12, kControl | kTabStop | 0x2, 0},
      {"AUTOCHECKBOX \"AC\", 13, 1, 2, 3, 4", "BUTTON", "AC", 13, kControl | kTabStop | 0x3, 0},
      {"RADIOBUTTON \"R\", 14, 1, 2, 3, 4", "BUTTON", "R", 14, kControl | kTabStop | 0x4, 0},
      {"STATE3 \"S3\", 15, 1, 2, 3, 4", "BUTTON", "S3", 15, kControl | kTabStop | 0x5, 0},
      {"AUTO3STATE \"A3\", 16, 1, 2, 3, 4", "BUTTON", "A3", 16, kControl | kTabStop | 0x6, 0},
      {"GROUPBOX \"G\", -1, 1, 2, 3, 4", "BUTTON", "G", -1, kControl | 0x7, 0},
      {"AUTORADIOBUTTON \"AR\", 17, 1, 2, 3, 4", "BUTTON", "AR", 17, kControl | kTabStop | 0x9, 0},
      {"LTEXT \"L\", -1, 1, 2, 3, 4", "STATIC", "L", -1, kControl | kGroup | 0x0, 0},
      {"CTEXT \"C\", -1, 1, 2, 3, 4", "STATIC", "C", -1, kControl | kGroup | 0x1, 0},
      {"RTEXT \"R\", -1, 1, 2, 3, 4", "STATIC", "R", -1, kControl | kGroup | 0x2, 0},
      {"EDITTEXT 18, 1, 2, 3, 4", "EDIT", "", 18, kControl | kBorder | kTabStop, 0},
      // Written styles add to the defaults; NOT takes default bits away.
      {"AUTORADIOBUTTON \"AR\", 20, 1, 2, 3, 4, WS_GROUP | WS_TABSTOP", "BUTTON", "AR", 20,
       kControl | kGroup | kTabStop | 0x9, 0},
      {"AUTORADIOBUTTON \"AR\", 21, 1, 2, 3, 4, NOT WS_TABSTOP", "BUTTON", "AR", 21,
       kControl | 0x9, 0},
      {"PUSHBUTTON \"P\", 22, 1, 2, 3, 4, WS_GROUP | NOT WS_TABSTOP", "BUTTON", "P", 22,
       kControl | kGroup, 0},
      {"LTEXT \"L\", -1, 1, 2, 3, 4, NOT WS_GROUP", "STATIC", "L", -1, kControl, 0},
      {"RTEXT \"R\", -1, 1, 2, 3, 4, SS_NOPREFIX", "STATIC", "R", -1,
       kControl | kGroup | 0x2 | 0x80, 0},
      {"EDITTEXT 23, 1, 2, 3, 4, ES_READONLY | NOT WS_BORDER, WS_EX_CLIENTEDGE", "EDIT", "", 23,
       kControl | kTabStop | 0x800, 0x200},
      {"GROUPBOX \"G\", -1, 1, 2, 3, 4, WS_DISABLED", "BUTTON", "G", -1,
       kControl | 0x08000000 | 0x7, 0},
      // The generic statement: its class, WS_CHILD | WS_VISIBLE and what is written.
      {"CONTROL \"\", 30, \"CustEdit\", WS_TABSTOP, 1, 2, 3, 4", "CustEdit", "", 30,
       kControl | kTabStop, 0},
      {"CONTROL \"\", 31, \"SpinnerControl\", 0x0, 1, 2, 3, 4", "SpinnerControl", "", 31,
       kControl, 0},
      {"CONTROL \"B\", 32, BUTTON, BS_AUTORADIOBUTTON, 1, 2, 3, 4, WS_EX_STATICEDGE", "BUTTON",
       "B", 32, kControl | 0x9, 0x20000},
      {"CONTROL \"S\", 33, \"static\", SS_RIGHT | WS_GROUP, 1, 2, 3, 4", "STATIC", "S", 33,
       kControl | kGroup | 0x2, 0},
      {"CONTROL \"N\", 34, \"Custom\", NOT WS_VISIBLE, 1, 2, 3, 4", "Custom", "N", 34, kChild, 0},
  };
  for (const StatementCase& c : cases) {
    SCOPED_TRACE(c.statement);
    // Each row gets a dialog of its own, so one bad statement cannot disturb the next. The style
    // names do not hang on this #include: the dialog style test uses them without it.
    const CompiledResources resources =
        Compile(std::string("#include <windows.h>\n1 DIALOG 0, 0, 50, 50\nBEGIN\n  ") +
                c.statement + "\nEND\n");
    const DialogTemplate& dialog = OnlyDialog(resources);
    // Guards the index below. A failed ASSERT leaves the whole test, so later rows are then not
    // run.
    ASSERT_EQ(dialog.controls.size(), 1u);
    const DialogControl& control = dialog.controls[0];
    // Built-in classes come out in upper case whether written bare as BUTTON or quoted as
    // "static", while a custom class such as CustEdit keeps its spelling.
    EXPECT_EQ(control.windowClass, c.windowClass);
    EXPECT_EQ(control.text, c.text);
    EXPECT_EQ(control.id, c.id);
    // The four numbers differ, so a swapped pair would show. CONTROL has them after the style, the
    // other statements before it.
    EXPECT_EQ(control.x, 1);
    EXPECT_EQ(control.y, 2);
    EXPECT_EQ(control.width, 3);
    EXPECT_EQ(control.height, 4);
    EXPECT_EQ(control.style, c.style) << std::hex << control.style;
    EXPECT_EQ(control.exStyle, c.exStyle);
  }
}

TEST(ScriptCompiler, ControlsKeepTemplateOrderAndKeywordsIgnoreCase) {
  // The ids 3, 1, 2 are out of order and so are the texts, so sorting by either would give 1, 2, 3
  // and fail. Order matters because tab order and radio groups follow it.
  const CompiledResources resources = Compile(
      "5 dialog 0, 0, 10, 10\n"
      "begin\n"
      "  ltext \"third in the alphabet\", 3, 0, 0, 1, 1\n"
      "  PushButton \"first\", 1, 0, 0, 1, 1\n"
      "  Control \"second\", 2, \"x\", 0, 0, 0, 1, 1\n"
      "end\n");
  const DialogTemplate& dialog = OnlyDialog(resources);
  ASSERT_EQ(dialog.controls.size(), 3u);
  EXPECT_EQ(dialog.controls[0].id, 3);
  EXPECT_EQ(dialog.controls[1].id, 1);
  EXPECT_EQ(dialog.controls[2].id, 2);
}

// --- Dialog styles -------------------------------------------------------------------------

struct DialogCase {
  // Holds everything before BEGIN. Each header uses id 9 and width 10, which the loop checks for
  // all rows.
  const char* header;  // the dialog statement and its attribute statements
  uint32_t style;
  uint32_t exStyle;
  const char* caption;
  int fontSize;
  const char* fontName;
};

TEST(ScriptCompiler, DialogStylesAsAResourceCompilerGivesThem) {
  // The default 0x80880000 is popup 0x80000000, border 0x00800000 and system menu 0x00080000.
  // WS_CAPTION is 0x00C00000 and already contains the border bit, so CAPTION turns the default
  // into 0x80C80000. A written STYLE drops the system menu, hence 0x80C00080 in the row with
  // DS_MODALFRAME. CAPTION and FONT still add their bits on top of a written STYLE.
  const DialogCase cases[] = {
      // No STYLE: a popup with border and system menu.
      {"9 DIALOG 0, 0, 10, 10", 0x80880000, 0, "", 0, ""},
      // STYLE replaces the default; FONT adds DS_SETFONT.
      {"9 DIALOG DISCARDABLE 0, 0, 10, 10\nSTYLE WS_CHILD | WS_VISIBLE\nFONT 8, \"MS Sans Serif\"",
       kChild | kVisible | 0x40, 0, "", 8, "MS Sans Serif"},
      // CAPTION adds WS_CAPTION.
      {"9 DIALOG 0, 0, 10, 10\nCAPTION \"Title\"", 0x80C80000, 0, "Title", 0, ""},
      {"9 DIALOG 0, 0, 10, 10\nSTYLE DS_MODALFRAME | WS_POPUP\nCAPTION \"T\"\nEXSTYLE "
       "WS_EX_TOOLWINDOW",
       0x80C00080, 0x80, "T", 0, ""},
      // DIALOGEX: help id, font weight, italic and character set are read.
      {"9 DIALOGEX 0, 0, 10, 10, 77\nSTYLE WS_CHILD\nFONT 8, \"Tahoma\", 400, 0, 0x1\n"
       "LANGUAGE LANG_ENGLISH, SUBLANG_ENGLISH_US",
       kChild | 0x40, 0, "", 8, "Tahoma"},
  };
  for (const DialogCase& c : cases) {
    SCOPED_TRACE(c.header);
    // A dialog with no controls between BEGIN and END is valid.
    const CompiledResources resources = Compile(std::string(c.header) + "\nBEGIN\nEND\n");
    const DialogTemplate& dialog = OnlyDialog(resources);
    EXPECT_EQ(dialog.id, 9);
    EXPECT_EQ(dialog.width, 10);
    EXPECT_EQ(dialog.style, c.style) << std::hex << dialog.style;
    EXPECT_EQ(dialog.exStyle, c.exStyle);
    EXPECT_EQ(dialog.caption, c.caption);
    // Without a FONT statement the size stays 0 and the name empty.
    EXPECT_EQ(dialog.fontSize, c.fontSize);
    EXPECT_EQ(dialog.fontName, c.fontName);
  }
}

TEST(ScriptCompiler, DialogExControlsTakeHelpIds) {
  // In DIALOGEX the help id is the last field, after the extended style. For CONTROL that reads
  // style 0, rectangle 0, 0, 1, 1, extended style 0, then 66.
  const CompiledResources resources = Compile(
      "3 DIALOGEX 1, 2, 30, 40\n"
      "{\n"
      "  PUSHBUTTON \"P\", 100000, 0, 0, 1, 1, WS_GROUP, WS_EX_CLIENTEDGE, 55\n"
      "  CONTROL \"C\", 2, \"Cls\", 0, 0, 0, 1, 1, 0, 66\n"
      "}\n");
  const DialogTemplate& dialog = OnlyDialog(resources);
  EXPECT_EQ(dialog.x, 1);
  EXPECT_EQ(dialog.y, 2);
  ASSERT_EQ(dialog.controls.size(), 2u);
  EXPECT_EQ(dialog.controls[0].id, 100000);  // extended templates have 32-bit ids
  // WS_EX_CLIENTEDGE alone: the 55 that follows it must not be mixed into the style.
  EXPECT_EQ(dialog.controls[0].exStyle, 0x200u);
  EXPECT_EQ(dialog.controls[1].windowClass, "Cls");
}

// --- Version resources ---------------------------------------------------------------------

TEST(ScriptCompiler, VersionResource) {
  // Symbolic names and plain numbers are both read in the fixed part, and BEGIN/END blocks may be
  // mixed with braces. The script sees \0 at the end of the FileVersion text, and that closing
  // null is not kept in the stored string.
  const CompiledResources resources = Compile(
      "1 VERSIONINFO\n"
      " FILEVERSION 1,2,3,4\n"
      " PRODUCTVERSION 5,6\n"
      " FILEFLAGSMASK VS_FFI_FILEFLAGSMASK\n"
      " FILEFLAGS VS_FF_DEBUG\n"
      " FILEOS VOS_NT_WINDOWS32\n"
      " FILETYPE VFT_DLL\n"
      " FILESUBTYPE VFT2_UNKNOWN\n"
      "BEGIN\n"
      "  BLOCK \"StringFileInfo\"\n"
      "  BEGIN\n"
      "    BLOCK \"040904b0\"\n"
      "    BEGIN\n"
      "      VALUE \"FileDescription\", \"mtl\"\n"
      "      VALUE \"FileVersion\", \"0.9\\0\"\n"
      "    END\n"
      "  END\n"
      "  BLOCK \"VarFileInfo\" { VALUE \"Translation\", 0x409, 1200 }\n"
      "END\n");
  const VersionInfo& version = resources.version;
  EXPECT_EQ(std::vector<uint16_t>(version.fileVersion, version.fileVersion + 4),
            (std::vector<uint16_t>{1, 2, 3, 4}));
  // Parts left out are zero, so 5,6 becomes 5, 6, 0, 0. A fifth part is an error, tested further
  // down.
  EXPECT_EQ(std::vector<uint16_t>(version.productVersion, version.productVersion + 4),
            (std::vector<uint16_t>{5, 6, 0, 0}));
  EXPECT_EQ(version.fileFlagsMask, 0x3Fu);
  EXPECT_EQ(version.fileFlags, 1u);
  EXPECT_EQ(version.fileOS, 0x40004u);
  EXPECT_EQ(version.fileType, 2u);
  EXPECT_EQ(version.fileSubtype, 0u);
  // The name joins language 0409 and code page 04b0, which is 1200 in decimal, the same pair as in
  // the Translation value.
  EXPECT_EQ(version.stringBlock, "040904b0");
  const std::map<std::string, std::string> texts = {{"FileDescription", "mtl"},
                                                    {"FileVersion", "0.9"}};
  // The whole map is compared, so Translation from the VarFileInfo block must not turn up among
  // the strings.
  EXPECT_EQ(version.strings, texts);
}

// --- Preprocessor --------------------------------------------------------------------------

TEST(ScriptCompiler, IncludesDefinesAndGuards) {
  testing_support::TempDir dir;
  // A header with a guard, included twice: its string table must count once.
  WriteFile(dir.Path() / "ids.h",
            "#ifndef IDS_H\n"
            "#define IDS_H\n"
            "#define IDS_FIRST 100\n"
            "#define IDS_SECOND (IDS_FIRST + 1)  /* an expression */\n"
            "#define IDD_PAGE 1040\n"
            "#define IDC_STATIC (-1)\n"
            "#include \"sub/more.h\"\n"
            "STRINGTABLE BEGIN 7 \"from the header\" END\n"
            "#endif\n");
  // Included relative to the header that includes it.
  WriteFile(dir.Path() / "sub" / "more.h", "#define IDS_THIRD 102\n");
  // IDS_THIRD is defined only if sub/more.h was found, so the text "defined" proves the nested
  // include. Without the guard, the second ids.h would define string 7 twice, which is an error.
  // In the skipped part, stray quotes and @ must not be tokenized, and the inner #if must still be
  // counted, or its #endif would close the outer #ifdef.
  WriteFile(dir.Path() / "main.rc",
            "#include \"ids.h\"\n"
            "#include <windows.h>\n"
            "#include \"ids.h\"\n"
            "#ifdef IDS_THIRD\n"
            "#define CHOSEN \"defined\"\n"
            "#else\n"
            "#define CHOSEN \"undefined\"\n"
            "#endif\n"
            "#ifndef NOT_DEFINED_ANYWHERE\n"
            "#define OTHER 1\n"
            "#endif\n"
            "#define TEMPORARY 5\n"
            "#undef TEMPORARY\n"
            "#ifdef TEMPORARY\n"
            "This line is skipped, whatever it holds: \" ' @\n"
            "#if anything\n"
            "#endif\n"
            "#endif\n"
            "#pragma code_page(1252)\n"
            "STRINGTABLE\n"
            "BEGIN\n"
            "  IDS_FIRST CHOSEN\n"
            "  IDS_SECOND \"second\"\n"
            "  IDS_THIRD \"third\"\n"
            "END\n"
            "IDD_PAGE DIALOG 0, 0, 10, 10\n"
            "BEGIN\n"
            "  LTEXT \"x\", IDC_STATIC, 0, 0, 1, 1\n"
            "END\n");
  const CompiledResources resources = CompileScriptFile(dir.Path() / "main.rc");
  // 101 comes from IDS_SECOND, which expands to (IDS_FIRST + 1) and then to (100 + 1).
  const std::map<uint32_t, std::string> expected = {
      {7, "from the header"}, {100, "defined"}, {101, "second"}, {102, "third"}};
  EXPECT_EQ(resources.strings, expected);
  // Stops here if the dialog is absent, as at() below would throw instead of giving a readable
  // failure.
  ASSERT_EQ(resources.dialogs.count(1040), 1u);
  // The macro (-1) stays signed and is not turned into 65535.
  EXPECT_EQ(resources.dialogs.at(1040).controls.at(0).id, -1);
}

TEST(ScriptCompiler, CommentsKeepLineNumbers) {
  const Failure failure = CompileFailure(
      "// a comment\n"
      "/* a comment\n"
      "   over lines */ STRINGTABLE\n"
      "BEGIN // rows follow\n"
      "  1 \"one\" /* inline */\n"
      "  2 oops\n"
      "END\n");
  EXPECT_EQ(failure.line, 6);
  EXPECT_NE(failure.message.find("'oops'"), std::string::npos) << failure.message;
}

// --- Errors --------------------------------------------------------------------------------

struct ErrorCase {
  const char* script;
  // Counted from 1, at the token where the problem is noticed, which can be after the statement it
  // belongs to.
  int line;
  const char* message;  // a part of the message
};

TEST(ScriptCompiler, ErrorsNameTheirLine) {
  const ErrorCase cases[] = {
      {"STRINGTABLE\nBEGIN\n  1 \"one\"\n  1 \"again\"\nEND\n", 4, "string 1 is defined twice"},
      {"STRINGTABLE\nBEGIN\n  70000 \"big\"\nEND\n", 3, "does not fit in 16 bits"},
      {"STRINGTABLE\nBEGIN\n  1 \"open\nEND\n", 3, "closing quote"},
      {"STRINGTABLE\nBEGIN\n  1 \"one\"\n", 3, "missing END"},
      {"STRINGTABLE\nBEGIN\n  NO_SUCH_ID \"x\"\nEND\n", 3, "undefined symbol 'NO_SUCH_ID'"},
      {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  PUSHBUTTON \"a\" 1, 0, 0, 1, 1\nEND\n", 3,
       "expected ','"},
      {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  SLIDER \"a\", 1, 0, 0, 1, 1\nEND\n", 3,
       "unknown control statement 'SLIDER'"},
      {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\", 70000, 0, 0, 1, 1\nEND\n", 3,
       "control id 70000"},
      {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  CONTROL \"a\", 1, 5, 0, 0, 0, 1, 1\nEND\n", 3,
       "expected a window class"},
      {"1 DIALOG 0, 0, 10, 10\nMENU 5\nBEGIN\nEND\n", 2, "not supported"},
      {"1 DIALOG 0, 0, 10\nBEGIN\nEND\n", 2, "expected ','"},
      {"1 DIALOG 0, 0, 10, 10\nBEGIN\nEND\n1 DIALOG 0, 0, 10, 10\nBEGIN\nEND\n", 4,
       "dialog 1 is defined twice"},
      {"\n1 ICON \"app.ico\"\n", 2, "resource type 'ICON' is not supported"},
      {"\n\n\"text\"\n", 3, "expected a number"},
      {"STRINGTABLE\nBEGIN\n  4 / 0 \"x\"\nEND\n", 3, "division by zero"},
      {"STRINGTABLE\nBEGIN\n  4294967296 \"x\"\nEND\n", 3, "32 bits"},
      {"STRINGTABLE\nBEGIN\n  1 @\nEND\n", 3, "unexpected character '@'"},
      {"1 VERSIONINFO\n FILEVERSION 1,2,3,4,5\nBEGIN\nEND\n", 2, "at most four parts"},
      {"1 VERSIONINFO\nBEGIN\n  BLOCK \"Other\"\n  BEGIN\n  END\nEND\n", 3,
       "unknown version block"},
      {"#define F(x) x\n", 1, "parameters"},
      {"\n#if 1\n#endif\n", 2, "#if is not supported"},
      {"#ifdef X\n", 1, "without its #endif"},
      {"\n#endif\n", 2, "#endif without"},
      {"\n\n/* never closed\n\n", 3, "closing */"},
      {"#include \"no_such_header.h\"\n", 1, "cannot open include file"},
      {"#error stop here\n", 1, "#error stop here"},
      {"#frobnicate\n", 1, "unknown directive"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.script);
    const Failure failure = CompileFailure(c.script);
    EXPECT_EQ(failure.file, "test.rc");
    EXPECT_EQ(failure.line, c.line);
    // Only a part is searched for, so the wording around it can change without touching the table.
    EXPECT_NE(failure.message.find(c.message), std::string::npos) << failure.message;
  }
}

TEST(ScriptCompiler, ErrorInAnIncludedFileNamesThatFile) {
  testing_support::TempDir dir;
  WriteFile(dir.Path() / "bad.h", "#define GOOD 1\n\n#define 9bad\n");
  const Failure failure = CompileFailure("#include \"bad.h\"\n", dir.Path());
  // The location carries the directory joined with the name, not the name as written in the
  // #include.
  EXPECT_EQ(failure.file, (dir.Path() / "bad.h").string());
  EXPECT_EQ(failure.line, 3);
}

TEST(ScriptCompiler, SelfIncludeWithoutGuardStops) {
  testing_support::TempDir dir;
  // With no guard the file includes itself again each time, so only a limit on nesting ends the
  // recursion. The test leaves the depth open and checks just the message.
  WriteFile(dir.Path() / "loop.h", "#include \"loop.h\"\n");
  const Failure failure = CompileFailure("#include \"loop.h\"\n", dir.Path());
  EXPECT_NE(failure.message.find("nest too deeply"), std::string::npos) << failure.message;
}

TEST(ScriptCompiler, ErrorTextIsFileColonLineColonMessage) {
  try {
    CompileScriptText("\nSTRINGTABLE\nBEGIN\n 1 2\nEND\n", "dir/x.rc", ".");
    FAIL() << "no error";
  } catch (const CompileError& error) {
    // As the comma is optional, the 2 is read where the text should be. what() joins file, line
    // and message, so a change to any of the three shows here.
    EXPECT_STREQ(error.what(), "dir/x.rc:4: expected the string's text in quotes, found number 2");
  }
}

}  // namespace
}  // namespace minihost::rc
