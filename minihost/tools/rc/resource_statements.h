// The parsers of the resource statements the compiler knows, called by ParseScript once it
// has read a statement's keyword (and the resource id, where there is one).
#pragma once

#include <map>
#include <string>

#include "minihost/compiled_resources/resource_blob.h"
#include "minihost/tools/rc/token_cursor.h"

namespace minihost::rc {

// Rows and texts up to the END, added to strings.
void ParseStringTable(TokenCursor& cursor, std::map<uint32_t, std::string>& strings);

// DIALOG (extended false) or DIALOGEX from its geometry to its END.
DialogTemplate ParseDialog(TokenCursor& cursor, int id, bool extended);

// VERSIONINFO from its fixed statements to its END.
VersionInfo ParseVersionInfo(TokenCursor& cursor);

// Load and memory options (DISCARDABLE, PRELOAD, ...), which mean nothing to our host.
void SkipMemoryOptions(TokenCursor& cursor);

// LANGUAGE, CHARACTERISTICS and VERSION statements: attributes that our host does not keep.
// Answers whether it consumed one.
bool SkipAttributeStatement(TokenCursor& cursor);

// A value that must fit in 16 bits unsigned, such as a resource or string id.
uint32_t ParseWord(TokenCursor& cursor, const std::string& what);

}  // namespace minihost::rc
