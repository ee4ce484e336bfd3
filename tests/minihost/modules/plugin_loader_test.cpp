/*
 * Tests the life of a plugin module: loading it, reading its description and classes, creating an
 * object through it, passing thread events to it and unloading it, along with the ways a load is
 * refused. Fixture modules report each call of their entry function through a message box, and the
 * tests read the sequence back from the message box log. Both that log and the set of loaded
 * modules belong to the process, so the fixture class clears one before each of its tests and
 * empties the other afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/reference.h"
#include "host/win32.h"
#include "minihost/app/kestrum_identity.h"
#include "minihost/core/reference_account.h"
#include "minihost/modules/host_module.h"
#include "minihost/modules/plugin_loader.h"
#include "minihost/ui/message_box.h"

namespace {

using minihost::kestrum::kFieldMapClassId;

// The reasons the fixture modules' entry functions were called with, from their message boxes.
std::vector<std::string> EntryCalls() {
  std::vector<std::string> reasons;
  for (const auto& box : minihost::MessageBoxLog()) {
    // Only boxes titled "entry" count, so other messages cannot disturb the expected sequence.
    if (box.title == "entry") reasons.push_back(box.text);
  }
  return reasons;
}

using Reasons = std::vector<std::string>;

// TearDown also runs after a failed ASSERT, so a module left loaded does not reach the next test.
// Boxes logged while unloading are cleared by the next SetUp.
class PluginLoader : public ::testing::Test {
 protected:
  void SetUp() override { minihost::ClearMessageBoxLog(); }
  void TearDown() override { minihost::UnloadAllPlugins(); }
};

TEST_F(PluginLoader, LoadsTheTextureModuleAndCreatesATextureThroughItsDescriptor) {
  std::string error;
  HINSTANCE module = minihost::LoadPlugin(KESTRUM_PLUGIN_PATH, &error);
  ASSERT_NE(module, nullptr) << error;
  const minihost::PluginModule* plugin = minihost::FindPlugin(module);
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(plugin->fileName, "kestrum.dlt");
  EXPECT_EQ(plugin->version, 0x07D00500u);
  EXPECT_EQ(plugin->description, " Vornak ");
  ASSERT_EQ(plugin->classes.size(), 1u);
  const minihost::RegisteredClass& c = plugin->classes[0];
  EXPECT_EQ(c.name, "Trelvane");
  EXPECT_EQ(c.category, "2D maps");
  EXPECT_EQ(c.classId, kFieldMapClassId);
  EXPECT_EQ(c.superClassId, kTexmapSuperClassId);

  char text[256];
  EXPECT_GT(LoadStringA(module, 30452, text, sizeof text), 0) << "resources through the handle";
  EXPECT_STREQ(text, "Trelvane");

  // Counted after the load, so the comparison below covers just the texture and what it creates.
  size_t baseline = minihost::LiveObjectCount();
  Animatable* made = minihost::CreateInstance(kFieldMapClassId, kTexmapSuperClassId);
  ASSERT_NE(made, nullptr);
  auto* texture = dynamic_cast<ReferenceTarget*>(made);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->ClassID(), kFieldMapClassId);
  EXPECT_EQ(texture->NumRefs(), 2);
  EXPECT_NE(texture->GetReference(0), nullptr);
  EXPECT_NE(texture->GetReference(1), nullptr);
  // The account of references must list the same two objects in the same order as the texture's
  // own indices.
  EXPECT_EQ(minihost::ReferencesOf(texture),
            (std::vector<ReferenceTarget*>{texture->GetReference(0), texture->GetReference(1)}));
  texture->DeleteThis();
  EXPECT_EQ(minihost::LiveObjectCount(), baseline) << "generator and output stage went with it";

  // A second load returns the same handle and adds no count: the single unload below is enough to
  // end the module, and the next one answers false.
  EXPECT_EQ(minihost::LoadPlugin(KESTRUM_PLUGIN_PATH), module) << "loaded once";
  EXPECT_TRUE(minihost::UnloadPlugin(module));
  // The class has to leave the registry with its module, since its descriptor and code lived
  // there.
  EXPECT_EQ(minihost::FindClass(kFieldMapClassId, kTexmapSuperClassId), nullptr);
  EXPECT_FALSE(minihost::IsLiveModule(module));
  EXPECT_FALSE(minihost::UnloadPlugin(module));
}

TEST_F(PluginLoader, CallsTheEntryFunctionForAttachThreadsAndDetach) {
  std::string error;
  HINSTANCE module = minihost::LoadPlugin(ACCEPTED_FIXTURE_PLUGIN, &error);
  ASSERT_NE(module, nullptr) << error;
  EXPECT_EQ(EntryCalls(), Reasons{"1"});
  EXPECT_EQ(minihost::FindPlugin(module)->description, "entry reporting fixture");
  minihost::AttachThreadToModules();
  minihost::DetachThreadFromModules();
  EXPECT_TRUE(minihost::UnloadPlugin(module));
  // These are the Win32 reason codes: 1 attaches the process, 2 and 3 attach and detach a thread,
  // and 0 detaches the process.
  EXPECT_EQ(EntryCalls(), (Reasons{"1", "2", "3", "0"}));
}

TEST_F(PluginLoader, RefusesAModuleWithAnotherVersionOrAFailingEntryAndUnloadsIt) {
  struct Case {
    const char* path;
    const char* reason;
  };
  for (Case c : {Case{BAD_VERSION_FIXTURE_PLUGIN, "version 0x07D00400 is not accepted"},
                 Case{FAILING_ENTRY_FIXTURE_PLUGIN, "entry function failed"}}) {
    SCOPED_TRACE(c.path);
    minihost::ClearMessageBoxLog();
    std::string error;
    EXPECT_EQ(minihost::LoadPlugin(c.path, &error), nullptr);
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // The entry function has already run by the time either module is refused, so a detach call
    // must follow, even when the attach itself reported failure.
    EXPECT_EQ(EntryCalls(), (Reasons{"1", "0"})) << "attached, then detached";
    EXPECT_TRUE(minihost::LoadedPlugins().empty());
  }
}

TEST_F(PluginLoader, NamesTheFileWhenItCannotLoadIt) {
  struct Case {
    std::string path;
    const char* reason;
  };
  // The first path names no existing file. The second is a real library without the plugin
  // exports, and all five missing names must appear in one message, in this order.
  const Case cases[] = {
      {(std::filesystem::temp_directory_path() / "no-such-module.dlt").string(), "cannot load"},
      {MINIHOST_LIBRARY_PATH, "missing export LibDescription, LibNumberClasses, LibClassDesc, "
                              "LibVersion, DllMain"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(minihost::LoadPlugin(c.path, &error), nullptr);
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  EXPECT_TRUE(minihost::LoadedPlugins().empty());
}

// The version must match exactly: an older one is refused just as zero is.
TEST(PluginVersion, OnlyTheHostsInterfaceVersionIsAccepted) {
  EXPECT_TRUE(minihost::IsAcceptedPluginVersion(0x07D00500));
  EXPECT_FALSE(minihost::IsAcceptedPluginVersion(0x07D00400));
  EXPECT_FALSE(minihost::IsAcceptedPluginVersion(0));
}

}  // namespace
