// VERSIONINFO: the fixed part (versions, flags, OS, type) and the texts of its one
// StringFileInfo language block. VarFileInfo (the translation list) is read and not kept.
#include "minihost/tools/rc/compile_error.h"
#include "minihost/tools/rc/expression.h"
#include "minihost/tools/rc/resource_statements.h"

namespace minihost::rc {
namespace {

constexpr size_t kVersionParts = 4;

// a[, b[, c[, d]]]; parts left out are 0.
void ParseVersionNumber(TokenCursor& cursor, uint16_t (&parts)[kVersionParts]) {
  size_t count = 0;
  do {
    // The test comes before the store, so a fifth part after "1,2,3,4," fails instead of writing
    // past parts[3].
    if (count == kVersionParts) cursor.Fail("a version has at most four parts");
    parts[count++] = static_cast<uint16_t>(ParseWord(cursor, "version part"));
  } while (cursor.AcceptPunct(','));
  // "1,2" leaves count at 2, and the loop makes the result 1, 2, 0, 0.
  for (; count < kVersionParts; ++count) parts[count] = 0;
}

void ExpectBlockKeyword(TokenCursor& cursor) {
  if (!cursor.AcceptKeyword("BLOCK")) {
    cursor.Fail("expected BLOCK, found " + TokenCursor::Describe(cursor.Peek()));
  }
}

void ExpectValueKeyword(TokenCursor& cursor) {
  if (!cursor.AcceptKeyword("VALUE")) {
    cursor.Fail("expected VALUE, found " + TokenCursor::Describe(cursor.Peek()));
  }
}

// The texts of one language block. A text written with an explicit "\0" at its end (an old
// habit in scripts) is kept up to that terminator.
void ParseLanguageBlock(TokenCursor& cursor, VersionInfo& version) {
  cursor.ExpectBlockBegin("of the language block");
  while (!cursor.AcceptBlockEnd("of the language block")) {
    ExpectValueKeyword(cursor);
    const SourceLocation at = cursor.Peek().location;
    std::string key = cursor.ExpectString("the name of a version text");
    cursor.ExpectPunct(',', "after the name of a version text");
    std::string value = cursor.ExpectString("the version text");
    // Without this test the loop would go on and report the comma as a missing VALUE, which hides
    // the real cause.
    if (cursor.IsPunct(',')) cursor.Fail("a version text takes one value");
    // When the text holds no null character, find answers npos and substr keeps all of it.
    // Otherwise the text is cut at the first null, even if more characters follow.
    value = value.substr(0, value.find('\0'));
    // The key is passed without a move because the message below still needs it.
    if (!version.strings.emplace(key, std::move(value)).second) {
      throw CompileError(at, "version text \"" + key + "\" is defined twice");
    }
  }
}

void ParseStringFileInfo(TokenCursor& cursor, VersionInfo& version) {
  cursor.ExpectBlockBegin("of StringFileInfo");
  bool seenLanguage = false;
  while (!cursor.AcceptBlockEnd("of StringFileInfo")) {
    ExpectBlockKeyword(cursor);
    // Checked before stringBlock is assigned, so a second language block cannot replace the first
    // one's name. BLOCK is already consumed, so the error points to the second block's name.
    if (seenLanguage) cursor.Fail("only one language block of version texts is supported");
    version.stringBlock = cursor.ExpectString("the language block's name");
    seenLanguage = true;
    ParseLanguageBlock(cursor, version);
  }
}

// Values are parsed although they are dropped, because the cursor has to get past them; a
// malformed expression therefore still throws. A name with no values after it is accepted.
void SkipVarFileInfo(TokenCursor& cursor) {
  cursor.ExpectBlockBegin("of VarFileInfo");
  while (!cursor.AcceptBlockEnd("of VarFileInfo")) {
    ExpectValueKeyword(cursor);
    cursor.ExpectString("the name of a value");
    while (cursor.AcceptPunct(',')) ParseExpression(cursor);
  }
}

// Answers whether it read one of the fixed statements.
bool ParseFixedStatement(TokenCursor& cursor, VersionInfo& version) {
  // AcceptKeyword compares whole names, so FILEFLAGS does not match FILEFLAGSMASK and the order of
  // these tests is free.
  if (cursor.AcceptKeyword("FILEVERSION")) {
    ParseVersionNumber(cursor, version.fileVersion);
  } else if (cursor.AcceptKeyword("PRODUCTVERSION")) {
    ParseVersionNumber(cursor, version.productVersion);
  } else if (cursor.AcceptKeyword("FILEFLAGSMASK")) {
    // The flag, OS and type values come directly from ParseExpression, without the 16-bit limit
    // that ParseWord puts on version parts.
    version.fileFlagsMask = ParseExpression(cursor);
  } else if (cursor.AcceptKeyword("FILEFLAGS")) {
    version.fileFlags = ParseExpression(cursor);
  } else if (cursor.AcceptKeyword("FILEOS")) {
    version.fileOS = ParseExpression(cursor);
  } else if (cursor.AcceptKeyword("FILETYPE")) {
    version.fileType = ParseExpression(cursor);
  } else if (cursor.AcceptKeyword("FILESUBTYPE")) {
    version.fileSubtype = ParseExpression(cursor);
  } else {
    // Nothing has been consumed here, so the caller can still describe the unknown token in its
    // message.
    return false;
  }
  return true;
}

}  // namespace

// Expects the VERSIONINFO keyword to be consumed already. Fixed statements may come in any order
// before the block, and a repeated one overwrites the earlier value.
VersionInfo ParseVersionInfo(TokenCursor& cursor) {
  VersionInfo version;
  SkipMemoryOptions(cursor);
  while (!cursor.AtBlockBegin()) {
    // Without this test the end of the script would be reported as an unknown version statement.
    if (cursor.AtEnd()) cursor.Fail("missing BEGIN of the version resource");
    if (!ParseFixedStatement(cursor, version)) {
      cursor.Fail("unknown version statement " + TokenCursor::Describe(cursor.Peek()));
    }
  }
  cursor.ExpectBlockBegin("of the version resource");
  while (!cursor.AcceptBlockEnd("of the version resource")) {
    ExpectBlockKeyword(cursor);
    // Saved before ExpectString consumes the name, so that an unknown block is reported at its
    // name and not at the token after it.
    const SourceLocation at = cursor.Peek().location;
    const std::string name = cursor.ExpectString("the block's name");
    // Block names are quoted texts and are compared exactly, case included, unlike the keywords
    // around them.
    if (name == "StringFileInfo") {
      ParseStringFileInfo(cursor, version);
    } else if (name == "VarFileInfo") {
      SkipVarFileInfo(cursor);
    } else {
      throw CompileError(at, "unknown version block \"" + name + "\"");
    }
  }
  return version;
}

}  // namespace minihost::rc
