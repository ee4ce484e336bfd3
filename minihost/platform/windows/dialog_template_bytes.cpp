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

void PutDword(std::vector<WORD>& out, DWORD value) {
  out.push_back(LOWORD(value));
  out.push_back(HIWORD(value));
}

// Texts are 8-bit in our templates; the system's are UTF-16. Only ASCII is used.
void PutText(std::vector<WORD>& out, const std::string& text) {
  for (unsigned char c : text) out.push_back(c);
  out.push_back(0);
}

void AlignToDword(std::vector<WORD>& out) {
  if (out.size() % 2 != 0) out.push_back(0);
}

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

// Reads WORDs from a template with every read checked against its end.
class WordReader {
 public:
  WordReader(const void* data, size_t size)
      : words(static_cast<const WORD*>(data)), count(size / sizeof(WORD)) {}

  bool Word(WORD* value) {
    if (at >= count) return false;
    *value = words[at++];
    return true;
  }
  bool Dword(DWORD* value) {
    WORD low = 0, high = 0;
    if (!Word(&low) || !Word(&high)) return false;
    *value = MAKELONG(low, high);
    return true;
  }
  bool Short(int* value) {
    WORD w = 0;
    if (!Word(&w)) return false;
    *value = static_cast<short>(w);
    return true;
  }
  // A text or an ordinal (then *ordinal is set and text is empty).
  bool TextOrOrdinal(std::string* text, int* ordinal) {
    text->clear();
    *ordinal = -1;
    WORD first = 0;
    if (!Word(&first)) return false;
    if (first == kOrdinalMarker) {
      WORD value = 0;
      if (!Word(&value)) return false;
      *ordinal = value;
      return true;
    }
    for (WORD c = first; c != 0;) {
      text->push_back(static_cast<char>(c <= 0xFF ? c : '?'));
      if (!Word(&c)) return false;
    }
    return true;
  }
  bool Text(std::string* text) {
    int ordinal = -1;
    return TextOrOrdinal(text, &ordinal) && ordinal < 0;
  }
  void AlignToDword() { at += at % 2; }

 private:
  const WORD* words;
  size_t count;
  size_t at = 0;
};

}  // namespace

std::vector<WORD> DialogTemplateBytes(const DialogTemplate& templ) {
  std::vector<WORD> out;
  DWORD style = templ.style;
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

std::optional<DialogTemplate> ParseDialogTemplate(const void* data, size_t size) {
  WordReader in(data, size);
  DialogTemplate templ;
  DWORD style = 0, exStyle = 0;
  WORD count = 0;
  if (!in.Dword(&style) || !in.Dword(&exStyle) || !in.Word(&count)) return std::nullopt;
  // The extended form starts with version 1 and the signature 0xFFFF.
  if (LOWORD(style) == 1 && HIWORD(style) == 0xFFFF) return std::nullopt;
  templ.style = style;
  templ.exStyle = exStyle;
  if (!in.Short(&templ.x) || !in.Short(&templ.y) || !in.Short(&templ.width) ||
      !in.Short(&templ.height)) {
    return std::nullopt;
  }
  std::string menu, dialogClass;
  int menuOrdinal = -1, classOrdinal = -1;
  if (!in.TextOrOrdinal(&menu, &menuOrdinal) || !in.TextOrOrdinal(&dialogClass, &classOrdinal) ||
      !in.Text(&templ.caption)) {
    return std::nullopt;
  }
  if ((style & DS_SETFONT) != 0) {
    WORD points = 0;
    if (!in.Word(&points) || !in.Text(&templ.fontName)) return std::nullopt;
    templ.fontSize = points;
  }
  for (WORD i = 0; i < count; ++i) {
    in.AlignToDword();
    DialogControl control;
    DWORD controlStyle = 0, controlExStyle = 0;
    WORD id = 0;
    if (!in.Dword(&controlStyle) || !in.Dword(&controlExStyle) || !in.Short(&control.x) ||
        !in.Short(&control.y) || !in.Short(&control.width) || !in.Short(&control.height) ||
        !in.Word(&id)) {
      return std::nullopt;
    }
    control.style = controlStyle;
    control.exStyle = controlExStyle;
    control.id = static_cast<short>(id);
    int atom = -1;
    if (!in.TextOrOrdinal(&control.windowClass, &atom)) return std::nullopt;
    for (const PredefinedClass& predefined : kPredefinedClasses) {
      if (atom == predefined.atom) control.windowClass = predefined.name;
    }
    int textOrdinal = -1;
    WORD extra = 0;
    if (!in.TextOrOrdinal(&control.text, &textOrdinal) || !in.Word(&extra)) return std::nullopt;
    // A non-zero first word gives the creation data's size in bytes, itself included.
    const WORD dataWords = extra > sizeof(WORD) ? (extra - sizeof(WORD) + 1) / 2 : 0;
    for (WORD skipped = 0; skipped < dataWords; ++skipped) {
      WORD ignored = 0;
      if (!in.Word(&ignored)) return std::nullopt;
    }
    templ.controls.push_back(control);
  }
  return templ;
}

}  // namespace minihost::windows
