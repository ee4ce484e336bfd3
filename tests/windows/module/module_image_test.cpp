// The built kestrum.dlt as the system loads it: a 32-bit PE DLL whose export table holds the
// four library functions and nothing else, with an entry point.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>

namespace {

class ModuleImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    module = LoadLibraryA(KESTRUM_PLUGIN_PATH);
    // A fatal failure here skips the test body, but TearDown still runs, hence its null check.
    ASSERT_NE(module, nullptr) << KESTRUM_PLUGIN_PATH << " error " << GetLastError();
  }
  void TearDown() override {
    if (module != nullptr) FreeLibrary(module);
  }

  // A module handle is the address where the image is mapped, and e_lfanew is the offset from
  // there to the NT headers. The pointer is valid until FreeLibrary.
  const IMAGE_NT_HEADERS32* NtHeaders() const {
    auto* base = reinterpret_cast<const unsigned char*>(module);
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    return reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
  }

  // The names of the export table, read from the loaded image.
  std::set<std::string> ExportNames() const {
    auto* base = reinterpret_cast<const unsigned char*>(module);
    const IMAGE_DATA_DIRECTORY& directory =
        NtHeaders()->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    std::set<std::string> names;
    // Address 0 means there is no export table; going on would read the DOS header as one.
    if (directory.VirtualAddress == 0) return names;
    auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
    // Addresses in the table are relative to the image base, so in a loaded image adding the base
    // is enough.
    auto* nameOffsets = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
      names.insert(reinterpret_cast<const char*>(base + nameOffsets[i]));
    }
    // A function exported by ordinal has a slot but no name: five functions with four names would
    // fail. It is an EXPECT because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(exports->NumberOfFunctions, exports->NumberOfNames) << "exports by ordinal only";
    return names;
  }

  HMODULE module = nullptr;
};

TEST_F(ModuleImageTest, IsA32BitDllWithAnEntryPoint) {
  const IMAGE_NT_HEADERS32* nt = NtHeaders();
  ASSERT_EQ(nt->Signature, IMAGE_NT_SIGNATURE);
  EXPECT_EQ(nt->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
  // This also confirms the 32-bit header layout that the data directory lookups rely on.
  EXPECT_EQ(nt->OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
  EXPECT_NE(nt->FileHeader.Characteristics & IMAGE_FILE_DLL, 0);
  EXPECT_NE(nt->OptionalHeader.AddressOfEntryPoint, 0u);
  EXPECT_NE(nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_RESOURCE].VirtualAddress, 0u);
}

TEST_F(ModuleImageTest, ExportsTheFourLibraryFunctionsAndNothingElse) {
  const std::set<std::string> expected = {"LibClassDesc", "LibDescription", "LibNumberClasses",
                                          "LibVersion"};
  EXPECT_EQ(ExportNames(), expected);
  for (const std::string& name : expected) {
    EXPECT_NE(GetProcAddress(module, name.c_str()), nullptr) << name;
  }
  // The decorated name is checked too: 12 is the byte count of DllMain's three arguments under
  // stdcall.
  for (const char* absent : {"DllMain", "DllMain@12", "PluginResourceData"}) {
    EXPECT_EQ(GetProcAddress(module, absent), nullptr) << absent;
  }
}

}  // namespace
