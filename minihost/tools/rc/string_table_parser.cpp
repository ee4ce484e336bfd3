/*
 * Reads one STRINGTABLE whose keyword the caller has already consumed: memory options, then
 * attribute statements, then rows of id and text up to the end of the block. Rows go straight into
 * the caller's map.
 */
#include "minihost/tools/rc/compile_error.h"
#include "minihost/tools/rc/expression.h"
#include "minihost/tools/rc/resource_statements.h"

namespace minihost::rc {

void ParseStringTable(TokenCursor& cursor, std::map<uint32_t, std::string>& strings) {
  SkipMemoryOptions(cursor);
  while (SkipAttributeStatement(cursor)) {
  }
  cursor.ExpectBlockBegin("of the string table");
  while (!cursor.AcceptBlockEnd("of the string table")) {
    const SourceLocation at = cursor.Peek().location;
    const uint32_t row = ParseWord(cursor, "string id");
    cursor.AcceptPunct(',');  // the comma between id and text is optional
    std::string text = cursor.ExpectString("the string's text");
    // ParseScript passes the same map for each table, so an id repeated in a later table throws
    // too.
    if (!strings.emplace(row, std::move(text)).second) {
      throw CompileError(at, "string " + std::to_string(row) + " is defined twice");
    }
  }
}

}  // namespace minihost::rc
