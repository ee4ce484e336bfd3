// Texts of the module's string table, read into one buffer that every caller shares.
#include "host/win32.h"
#include "module/module.h"

namespace {

constexpr int kResourceTextSize = 256;
char resourceText[kResourceTextSize];

}  // namespace

const char* LoadResourceText(int row) {
  HINSTANCE instance = ModuleInstance();
  if (instance == nullptr) return nullptr;
  int copied = LoadStringA(instance, static_cast<UINT>(row), resourceText, kResourceTextSize);
  return copied > 0 ? resourceText : nullptr;
}
