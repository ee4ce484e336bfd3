// DIALOG and DIALOGEX templates, with the styles a resource compiler gives them: a dialog
// without STYLE is a popup with border and system menu, a CAPTION adds WS_CAPTION and a FONT
// DS_SETFONT; every control is WS_CHILD | WS_VISIBLE plus the default bits of its statement,
// and the style written in the statement adds bits to those (NOT takes them away).
#include "minihost/tools/rc/compile_error.h"
#include "minihost/tools/rc/control_statements.h"
#include "minihost/tools/rc/expression.h"
#include "minihost/tools/rc/resource_statements.h"
#include "minihost/tools/rc/standard_constants.h"

namespace minihost::rc {
namespace {

constexpr uint32_t kDefaultDialogStyle = kWsPopup | kWsBorder | kWsSysMenu;
constexpr uint32_t kControlBaseStyle = kWsChild | kWsVisible;
constexpr int kMinShortId = -32768;  // ids of DIALOG controls are 16 bits, either signedness
constexpr int kMaxShortId = 65535;
constexpr int kExtendedFontParts = 3;  // weight, italic, character set

struct Geometry {
  int x, y, width, height;
};

Geometry ParseGeometry(TokenCursor& cursor, const std::string& context) {
  Geometry geometry{};
  geometry.x = ParseSigned(cursor);
  cursor.ExpectPunct(',', "after the x position " + context);
  geometry.y = ParseSigned(cursor);
  cursor.ExpectPunct(',', "after the y position " + context);
  geometry.width = ParseSigned(cursor);
  cursor.ExpectPunct(',', "after the width " + context);
  geometry.height = ParseSigned(cursor);
  return geometry;
}

void Place(DialogControl& control, const Geometry& geometry) {
  control.x = geometry.x;
  control.y = geometry.y;
  control.width = geometry.width;
  control.height = geometry.height;
}

int ParseControlId(TokenCursor& cursor, bool extended) {
  const SourceLocation at = cursor.Peek().location;
  const int id = ParseSigned(cursor);
  if (!extended && (id < kMinShortId || id > kMaxShortId)) {
    throw CompileError(at, "control id " + std::to_string(id) + " does not fit in 16 bits");
  }
  return id;
}

// ", exstyle" and, in a DIALOGEX, ", help id" after a control's style.
void ParseControlTail(TokenCursor& cursor, DialogControl& control, bool extended) {
  if (!cursor.AcceptPunct(',')) return;
  control.exStyle = ParseStyle(cursor, 0);
  if (extended && cursor.AcceptPunct(',')) ParseExpression(cursor);  // help id: not kept
}

// A quoted class name, or one of the system's classes by name (BUTTON, EDIT, ...).
std::string ParseWindowClass(TokenCursor& cursor) {
  const Token& token = cursor.Peek();
  if (token.kind == TokenKind::kString ||
      (token.kind == TokenKind::kIdentifier && IsSystemWindowClass(token.text))) {
    return NormaliseWindowClass(cursor.Next().text);
  }
  cursor.Fail("expected a window class, found " + TokenCursor::Describe(token));
}

// CONTROL text, id, class, style, x, y, width, height [, exstyle [, help id]]
DialogControl ParseGenericControl(TokenCursor& cursor, bool extended) {
  DialogControl control;
  control.text = cursor.ExpectString("the control's text");
  cursor.ExpectPunct(',', "after the control's text");
  control.id = ParseControlId(cursor, extended);
  cursor.ExpectPunct(',', "after the control id");
  control.windowClass = ParseWindowClass(cursor);
  cursor.ExpectPunct(',', "after the window class");
  control.style = ParseStyle(cursor, kControlBaseStyle);
  cursor.ExpectPunct(',', "after the control style");
  Place(control, ParseGeometry(cursor, "of the control"));
  ParseControlTail(cursor, control, extended);
  return control;
}

// KEYWORD [text,] id, x, y, width, height [, style [, exstyle [, help id]]]
DialogControl ParseStandardControl(TokenCursor& cursor, const ControlStatement& statement,
                                   bool extended) {
  DialogControl control;
  control.windowClass = statement.windowClass;
  if (statement.hasText) {
    control.text = cursor.ExpectString("the control's text");
    cursor.ExpectPunct(',', "after the control's text");
  }
  control.id = ParseControlId(cursor, extended);
  cursor.ExpectPunct(',', "after the control id");
  Place(control, ParseGeometry(cursor, "of the control"));
  control.style = kControlBaseStyle | statement.defaultStyle;
  if (cursor.AcceptPunct(',')) {
    control.style = ParseStyle(cursor, control.style);
    ParseControlTail(cursor, control, extended);
  }
  return control;
}

DialogControl ParseControl(TokenCursor& cursor, bool extended) {
  const Token& keyword = cursor.Peek();
  if (keyword.kind != TokenKind::kIdentifier) {
    cursor.Fail("expected a control statement, found " + TokenCursor::Describe(keyword));
  }
  if (cursor.AcceptKeyword("CONTROL")) return ParseGenericControl(cursor, extended);
  const std::optional<ControlStatement> statement = FindControlStatement(keyword.text);
  if (!statement) cursor.Fail("unknown control statement '" + keyword.text + "'");
  cursor.Next();
  return ParseStandardControl(cursor, *statement, extended);
}

// FONT size, "name" and, in a DIALOGEX, up to weight, italic, character set (not kept).
void ParseFont(TokenCursor& cursor, DialogTemplate& dialog, bool extended) {
  dialog.fontSize = ParseSigned(cursor);
  cursor.ExpectPunct(',', "after the font size");
  dialog.fontName = cursor.ExpectString("the font name");
  for (int part = 0; extended && part < kExtendedFontParts && cursor.AcceptPunct(','); ++part) {
    ParseExpression(cursor);
  }
}

}  // namespace

DialogTemplate ParseDialog(TokenCursor& cursor, int id, bool extended) {
  const std::string context = "of dialog " + std::to_string(id);
  DialogTemplate dialog;
  dialog.id = id;
  SkipMemoryOptions(cursor);
  const Geometry geometry = ParseGeometry(cursor, context);
  dialog.x = geometry.x;
  dialog.y = geometry.y;
  dialog.width = geometry.width;
  dialog.height = geometry.height;
  if (extended && cursor.AcceptPunct(',')) ParseExpression(cursor);  // help id: not kept

  uint32_t style = kDefaultDialogStyle;
  bool hasCaption = false;
  bool hasFont = false;
  while (!cursor.AtBlockBegin()) {
    if (cursor.AtEnd()) cursor.Fail("missing BEGIN " + context);
    if (cursor.AcceptKeyword("STYLE")) {
      style = ParseStyle(cursor, 0);  // the written style replaces the default one
    } else if (cursor.AcceptKeyword("EXSTYLE")) {
      dialog.exStyle = ParseStyle(cursor, 0);
    } else if (cursor.AcceptKeyword("CAPTION")) {
      dialog.caption = cursor.ExpectString("the caption");
      hasCaption = true;
    } else if (cursor.AcceptKeyword("FONT")) {
      ParseFont(cursor, dialog, extended);
      hasFont = true;
    } else if (cursor.IsKeyword("CLASS") || cursor.IsKeyword("MENU")) {
      cursor.Fail("the " + cursor.Peek().text + " statement of dialogs is not supported");
    } else if (!SkipAttributeStatement(cursor)) {
      cursor.Fail("unknown dialog statement " + TokenCursor::Describe(cursor.Peek()));
    }
  }
  if (hasCaption) style |= kWsCaption;
  if (hasFont) style |= kDsSetFont;
  dialog.style = style;

  cursor.ExpectBlockBegin(context);
  while (!cursor.AcceptBlockEnd(context)) dialog.controls.push_back(ParseControl(cursor, extended));
  return dialog;
}

}  // namespace minihost::rc
