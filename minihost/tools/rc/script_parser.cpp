/*
 * Turns a flat token list into CompiledResources in one forward pass. ParseScript owns the cursor
 * and loops over the top-level statements; whatever is neither a string table nor an attribute
 * statement goes to ParseResource, which reads the id and picks a parser by the type keyword. The
 * skip helpers and ParseWord also serve the other statement parsers, which advance the same
 * cursor. The first misfit throws, so a partial result is not returned.
 */
#include "minihost/tools/rc/script_parser.h"

#include <array>

#include "minihost/tools/rc/compile_error.h"
#include "minihost/tools/rc/expression.h"
#include "minihost/tools/rc/resource_statements.h"

namespace minihost::rc {
namespace {

constexpr uint32_t kMaxWord = 0xFFFF;

constexpr std::array<const char*, 9> kMemoryOptions = {
    "DISCARDABLE", "MOVEABLE", "FIXED",      "PURE",  "IMPURE",
    "PRELOAD",     "LOADONCALL", "NONDISCARDABLE", "SHARED"};

void ParseResource(TokenCursor& cursor, CompiledResources& resources, bool& haveVersion) {
  const SourceLocation at = cursor.Peek().location;
  const uint32_t id = ParseWord(cursor, "resource id");
  if (cursor.IsKeyword("DIALOG") || cursor.IsKeyword("DIALOGEX")) {
    const bool extended = cursor.IsKeyword("DIALOGEX");
    cursor.Next();
    const int dialogId = static_cast<int>(id);
    DialogTemplate dialog = ParseDialog(cursor, dialogId, extended);
    // emplace leaves an existing dialog alone and answers false, so a repeated id is caught after
    // the whole second dialog has been read; the error still points to its id.
    if (!resources.dialogs.emplace(dialogId, std::move(dialog)).second) {
      throw CompileError(at, "dialog " + std::to_string(id) + " is defined twice");
    }
  } else if (cursor.AcceptKeyword("VERSIONINFO")) {
    if (haveVersion) throw CompileError(at, "a second VERSIONINFO resource");
    resources.version = ParseVersionInfo(cursor);
    haveVersion = true;
  } else if (cursor.Peek().kind == TokenKind::kIdentifier) {
    cursor.Fail("resource type '" + cursor.Peek().text + "' is not supported");
  } else {
    cursor.Fail("expected a resource type, found " + TokenCursor::Describe(cursor.Peek()));
  }
}

}  // namespace

void SkipMemoryOptions(TokenCursor& cursor) {
  // Passes repeat until one accepts nothing, so the options may come in any order: for "PURE
  // DISCARDABLE" the first pass takes PURE, the second DISCARDABLE and the third ends the loop.
  for (bool skipped = true; skipped;) {
    skipped = false;
    for (const char* option : kMemoryOptions) {
      if (cursor.AcceptKeyword(option)) skipped = true;
    }
  }
}

bool SkipAttributeStatement(TokenCursor& cursor) {
  if (cursor.AcceptKeyword("LANGUAGE")) {
    ParseExpression(cursor);
    cursor.ExpectPunct(',', "between the language and the sublanguage");
    ParseExpression(cursor);
    return true;
  }
  if (cursor.AcceptKeyword("CHARACTERISTICS") || cursor.AcceptKeyword("VERSION")) {
    ParseExpression(cursor);
    return true;
  }
  return false;
}

uint32_t ParseWord(TokenCursor& cursor, const std::string& what) {
  const SourceLocation at = cursor.Peek().location;
  const int value = ParseSigned(cursor);
  // 0 and 65535 pass, -1 and 65536 throw, with the error placed at the first token of the
  // expression.
  if (value < 0 || static_cast<uint32_t>(value) > kMaxWord) {
    throw CompileError(at, what + " " + std::to_string(value) + " does not fit in 16 bits");
  }
  return static_cast<uint32_t>(value);
}

CompiledResources ParseScript(std::vector<Token> tokens) {
  TokenCursor cursor(std::move(tokens));
  CompiledResources resources;
  // Kept outside the loop so that ParseResource can refuse a second VERSIONINFO anywhere in the
  // script.
  bool haveVersion = false;
  while (!cursor.AtEnd()) {
    if (cursor.AcceptKeyword("STRINGTABLE")) {
      ParseStringTable(cursor, resources.strings);
    } else if (!SkipAttributeStatement(cursor)) {
      ParseResource(cursor, resources, haveVersion);
    }
  }
  return resources;
}

}  // namespace minihost::rc
