/*
 * Flattens a DialogTemplate into one run of 16-bit words: a header, then one record per control.
 * The helpers append to the same vector in the order the system parses it, so the order of the
 * calls is the format. Alignment is counted from the vector's start.
 */
#include "minihost/platform/windows/dialog_template_bytes.h"

#include <cstring>
#include <string>

namespace minihost::windows {
namespace {

// The atoms of the predefined control classes in a template's class field.
struct PredefinedClass {
  WORD atom;
  const char* name;
};
constexpr PredefinedClass kPredefinedClasses[] = {
    {0x0080, "BUTTON"}, {0x0081, "EDIT"},      {0x0082, "STATIC"},
    {0x0083, "LISTBOX"}, {0x0084, "SCROLLBAR"}, {0x0085, "COMBOBOX"}};

constexpr WORD kOrdinalMarker = 0xFFFF;

// Low word first: 0x12345678 is stored as 0x5678, 0x1234.
void PutDword(std::vector<WORD>& out, DWORD value) {
  out.push_back(LOWORD(value));
  out.push_back(HIWORD(value));
}

// Texts are 8-bit in our templates; the system's are UTF-16. Only ASCII is used.
void PutText(std::vector<WORD>& out, const std::string& text) {
  for (unsigned char c : text) out.push_back(c);
  out.push_back(0);
}

// Two words make a DWORD, so 13 words are padded to 14 and 14 stay.
void AlignToDword(std::vector<WORD>& out) {
  if (out.size() % 2 != 0) out.push_back(0);
}

// Matching ignores case: "button" gives 0xFFFF, 0x0080, while an unlisted name is written as text.
void PutClass(std::vector<WORD>& out, const std::string& windowClass) {
  for (const PredefinedClass& predefined : kPredefinedClasses) {
    if (lstrcmpiA(windowClass.c_str(), predefined.name) == 0) {
      out.push_back(kOrdinalMarker);
      out.push_back(predefined.atom);
      return;
    }
  }
  PutText(out, windowClass);
}

}  // namespace

std::vector<WORD> DialogTemplateBytes(const DialogTemplate& templ) {
  std::vector<WORD> out;
  DWORD style = templ.style;
  // The flag announces the size and face name after the caption; without it they would be parsed
  // as control data.
  if (!templ.fontName.empty()) style |= DS_SETFONT;
  PutDword(out, style);
  PutDword(out, templ.exStyle);
  out.push_back(static_cast<WORD>(templ.controls.size()));
  for (int v : {templ.x, templ.y, templ.width, templ.height}) out.push_back(static_cast<WORD>(v));
  out.push_back(0);  // no menu
  out.push_back(0);  // the system's dialog class
  PutText(out, templ.caption);
  if (!templ.fontName.empty()) {
    out.push_back(static_cast<WORD>(templ.fontSize));
    PutText(out, templ.fontName);
  }
  for (const DialogControl& control : templ.controls) {
    // Texts vary in length, so each record realigns before it starts; the last gets no padding
    // after it.
    AlignToDword(out);
    PutDword(out, control.style);
    PutDword(out, control.exStyle);
    for (int v : {control.x, control.y, control.width, control.height}) {
      out.push_back(static_cast<WORD>(v));
    }
    out.push_back(static_cast<WORD>(control.id));
    PutClass(out, control.windowClass);
    PutText(out, control.text);
    out.push_back(0);  // no creation data
  }
  return out;
}

}  // namespace minihost::windows
