// The built kestrum.dlt as the host meets it: loaded with the plug-in loader, its class created
// through its own descriptor, and nothing exported beyond its entry points.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "host/mtlbase.h"
#include "host/types.h"
#include "minihost/app/kestrum_identity.h"
#include "minihost/core/class_registry.h"
#include "minihost/modules/plugin_loader.h"

namespace {

using minihost::kestrum::kFieldMapClassId;

TEST(PluginLoadingTest, LoadsAndCreatesATextureThroughItsDescriptor) {
  std::string error;
  HINSTANCE module = minihost::LoadPlugin(KESTRUM_PLUGIN_PATH, &error);
  ASSERT_NE(module, nullptr) << error;
  const minihost::PluginModule* plugin = minihost::FindPlugin(module);
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(plugin->version, 0x07D00500u);
  EXPECT_EQ(plugin->description, " Vornak ");
  ASSERT_EQ(plugin->classes.size(), 1u);
  const minihost::RegisteredClass& registered = plugin->classes[0];
  EXPECT_EQ(registered.name, "Trelvane");
  EXPECT_EQ(registered.classId, kFieldMapClassId);
  EXPECT_EQ(registered.superClassId, 0xC10u);
  EXPECT_TRUE(registered.isPublic);
  EXPECT_EQ(registered.category, TEXMAP_CAT_2D);

  Animatable* made = registered.descriptor->Create(0);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ClassID(), kFieldMapClassId);
  EXPECT_EQ(made->SuperClassID(), 0xC10u);
  CStr name;
  made->GetClassDisplayName(name);
  EXPECT_STREQ(name.data(), "Trelvane");
  auto* map = dynamic_cast<MtlBase*>(made);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->NumRefs(), 2);
  EXPECT_NE(map->GetReference(0), nullptr);
  EXPECT_NE(map->GetReference(1), nullptr);
  made->DeleteThis();
  EXPECT_TRUE(minihost::UnloadPlugin(module));
}

// The dynamic symbols the module defines and another object can bind to, as nm lists them.
// Local entries (a lower-case kind) are left out: the linker may put the start and end markers
// of the sanitizer build's coverage sections into the dynamic table as local symbols, which
// nothing outside the module can see.
std::set<std::string> DefinedDynamicSymbols(const std::string& path) {
  const std::string command = "nm -D --defined-only '" + path + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::set<std::string> symbols;
  if (!pipe) return symbols;
  std::array<char, 512> line{};
  while (std::fgets(line.data(), line.size(), pipe.get()) != nullptr) {
    std::istringstream fields(line.data());
    std::string address, kind, symbol;
    if (!(fields >> address >> kind >> symbol)) continue;
    if (std::islower(static_cast<unsigned char>(kind[0]))) continue;
    symbols.insert(symbol);
  }
  return symbols;
}

TEST(PluginLoadingTest, ExportsOnlyItsEntryPoints) {
  const std::set<std::string> expected = {"LibDescription", "LibNumberClasses", "LibClassDesc",
                                          "LibVersion",     "DllMain",          "PluginResourceData"};
  EXPECT_EQ(DefinedDynamicSymbols(KESTRUM_PLUGIN_PATH), expected);
}

}  // namespace
