// The two layouts, little-endian, texts UTF-16 and names "number or text" (0xFFFF, number):
//
//   DLGTEMPLATE    := u32 style, exStyle, u16 count, i16 x, y, cx, cy, menu, class, caption,
//                     [u16 points, text font when style has DS_SETFONT], count × item
//   item           := align 4, u32 style, exStyle, i16 x, y, cx, cy, u16 id, class, text,
//                     u16 size of creation data, that many bytes
//   DLGTEMPLATEEX  := u16 1, u16 0xFFFF, u32 help id, exStyle, style, u16 count, i16 x, y, cx,
//                     cy, menu, class, caption, [u16 points, weight, u8 italic, charset,
//                     text font], count × item ex
//   item ex        := align 4, u32 help id, exStyle, style, i16 x, y, cx, cy, u32 id, class,
//                     text, u16 size of creation data, that many bytes
//
// Alignment counts from the template's first byte.
#include "minihost/compiled_resources/dialog_template_reading.h"

#include <algorithm>
#include <cctype>

#include "minihost/ui/window_styles.h"

namespace minihost {
namespace {

constexpr uint32_t kSetFontStyle = 0x40;  // DS_SETFONT: the header holds a font
constexpr uint16_t kExtendedVersion = 1;
constexpr uint16_t kExtendedSignature = 0xFFFF;

// The atoms of the predefined control classes in an item's class field.
struct PredefinedClass {
  uint16_t atom;
  const char* name;
};
constexpr PredefinedClass kPredefinedClasses[] = {
    {0x0080, "BUTTON"}, {0x0081, "EDIT"},      {0x0082, "STATIC"},
    {0x0083, "LISTBOX"}, {0x0084, "SCROLLBAR"}, {0x0085, "COMBOBOX"}};

// Class names are compared without regard to case, and windres writes a named class in
// capitals ("SPINNERCONTROL"): a class the host knows comes back in the host's spelling.
std::string HostSpelling(const std::string& name) {
  for (const char* known : {ui::kSpinnerClass, ui::kCustEditClass}) {
    const std::string spelling = known;
    if (spelling.size() == name.size() &&
        std::equal(name.begin(), name.end(), spelling.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) ==
                 std::tolower(static_cast<unsigned char>(b));
        })) {
      return spelling;
    }
  }
  return name;
}

std::string ClassName(ResourceBytes& in) {
  const size_t at = in.Position();
  uint16_t atom = 0;
  std::string name;
  if (!in.OrdinalOrText(&atom, &name, "a control's class")) return HostSpelling(name);
  for (const PredefinedClass& predefined : kPredefinedClasses) {
    if (predefined.atom == atom) return predefined.name;
  }
  ResourceBytes::Fail(at, "a control's class is the unknown atom " + std::to_string(atom));
}

std::string ControlText(ResourceBytes& in) {
  uint16_t number = 0;
  std::string text;
  if (in.OrdinalOrText(&number, &text, "a control's text")) return "#" + std::to_string(number);
  return text;
}

// The menu and window class of the dialog, which the host's dialogs do not have.
void SkipMenuAndClass(ResourceBytes& in) {
  uint16_t ordinal = 0;
  std::string text;
  in.OrdinalOrText(&ordinal, &text, "the dialog's menu");
  in.OrdinalOrText(&ordinal, &text, "the dialog's class");
}

void ReadGeometry(ResourceBytes& in, int& x, int& y, int& width, int& height) {
  x = in.I16();
  y = in.I16();
  width = in.I16();
  height = in.I16();
}

void SkipCreationData(ResourceBytes& in) {
  const uint16_t size = in.U16();
  in.Skip(size, "a control's creation data");
}

DialogControl ReadItem(ResourceBytes& in, size_t origin, bool extended) {
  in.AlignTo4(origin);
  DialogControl control;
  if (extended) {
    in.U32();  // help id
    control.exStyle = in.U32();
    control.style = in.U32();
  } else {
    control.style = in.U32();
    control.exStyle = in.U32();
  }
  ReadGeometry(in, control.x, control.y, control.width, control.height);
  // The plain form's id is a word: IDC_STATIC (-1) is 0xFFFF there.
  control.id = extended ? static_cast<int>(in.U32()) : in.I16();
  control.windowClass = ClassName(in);
  control.text = ControlText(in);
  SkipCreationData(in);
  return control;
}

}  // namespace

DialogTemplate ReadDialogTemplate(ResourceBytes in) {
  const size_t origin = in.Position();
  DialogTemplate templ;
  const uint16_t first = in.U16();
  const uint16_t second = in.U16();
  const bool extended = first == kExtendedVersion && second == kExtendedSignature;
  if (extended) {
    in.U32();  // help id
    templ.exStyle = in.U32();
    templ.style = in.U32();
  } else {
    templ.style = static_cast<uint32_t>(first) | (static_cast<uint32_t>(second) << 16);
    templ.exStyle = in.U32();
  }
  const uint16_t count = in.U16();
  ReadGeometry(in, templ.x, templ.y, templ.width, templ.height);
  SkipMenuAndClass(in);
  templ.caption = in.Text("the dialog's caption");
  if ((templ.style & kSetFontStyle) != 0) {
    templ.fontSize = in.U16();
    if (extended) {
      in.U16();  // weight
      in.U8();   // italic
      in.U8();   // character set
    }
    templ.fontName = in.Text("the dialog's font");
    templ.style &= ~kSetFontStyle;
  }
  for (uint16_t i = 0; i < count; ++i) templ.controls.push_back(ReadItem(in, origin, extended));
  return templ;
}

}  // namespace minihost
