// LoadStringA: the string table of a module's compiled resources.
#include <algorithm>
#include <cstring>

#include "host/win32.h"
#include "minihost/modules/host_module.h"

int WINAPI LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  buffer[0] = 0;
  const minihost::CompiledResources* resources = minihost::ModuleResources(module);
  if (resources == nullptr) return 0;
  auto found = resources->strings.find(id);
  if (found == resources->strings.end()) return 0;
  // Like the system's, a text longer than the buffer is cut to size - 1 characters.
  size_t count = std::min(found->second.size(), static_cast<size_t>(size) - 1);
  std::memcpy(buffer, found->second.data(), count);
  buffer[count] = 0;
  return static_cast<int>(count);
}
