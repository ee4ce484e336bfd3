// The host's plug-in loader on Windows: LoadLibrary, the exports found by GetProcAddress, the
// version check, the class descriptor, and objects made and deleted across the two DLLs.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "host/mtlbase.h"
#include "minihost/core/class_registry.h"
#include "minihost/modules/plugin_loader.h"
#include "minihost/ui/message_box.h"

namespace {

// These tests load real plug-in DLLs through the host's loader and check the result from several
// sides: the host's plug-in list, the system's own module table and the message box log. TearDown
// unloads before it clears the log, because unloading runs a module's entry function, which may
// itself show a box that would otherwise be left for the next test.
class PluginLoaderTest : public ::testing::Test {
 protected:
  void TearDown() override {
    minihost::UnloadAllPlugins();
    minihost::ClearMessageBoxLog();
  }
};

TEST_F(PluginLoaderTest, LoadsTheModuleAndRegistersItsClass) {
  std::string error;
  HINSTANCE instance = minihost::LoadPlugin(KESTRUM_PLUGIN_PATH, &error);
  ASSERT_NE(instance, nullptr) << error;
  // GetModuleHandleA takes no reference on the module, so asking does not keep it loaded.
  EXPECT_EQ(instance, GetModuleHandleA(KESTRUM_PLUGIN_PATH));
  const minihost::PluginModule* plugin = minihost::FindPlugin(instance);
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(plugin->fileName, "kestrum.dlt");
  EXPECT_EQ(plugin->version, 0x07D00500u);
  EXPECT_EQ(plugin->description, " Vornak ");
  ASSERT_EQ(plugin->classes.size(), 1u);
  const minihost::RegisteredClass& texture = plugin->classes[0];
  // The name comes from the module's string table, through the instance handle its DllMain
  // stored when the system attached it.
  EXPECT_EQ(texture.name, "Trelvane");
  EXPECT_EQ(texture.category, "2D maps");
  EXPECT_EQ(texture.classId, Class_ID(0x185E5729, 0x1E7550F8));
  EXPECT_EQ(texture.superClassId, 0xC10u);
  EXPECT_TRUE(texture.isPublic);
  EXPECT_EQ(texture.module, instance);
}

TEST_F(PluginLoaderTest, CreatesAndDeletesATextureAcrossTheDlls) {
  ASSERT_NE(minihost::LoadPlugin(KESTRUM_PLUGIN_PATH), nullptr);
  // Both values of the loading flag must yield a complete object.
  for (int loading : {0, 1}) {
    Animatable* made = minihost::CreateInstance(Class_ID(0x185E5729, 0x1E7550F8), 0xC10, loading);
    ASSERT_NE(made, nullptr);
    // The object was made in the plug-in, so this cast also shows that type information agrees
    // across the DLL boundary.
    auto* map = dynamic_cast<MtlBase*>(made);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->ClassID(), Class_ID(0x185E5729, 0x1E7550F8));
    EXPECT_EQ(map->SuperClassID(), 0xC10u);
    // Deletion goes through the object's own virtual method, so it runs in the module that
    // allocated it, not in this program.
    made->DeleteThis();
  }
}

TEST_F(PluginLoaderTest, LoadingTwiceAnswersTheSameHandle) {
  HINSTANCE first = minihost::LoadPlugin(KESTRUM_PLUGIN_PATH);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(minihost::LoadPlugin(KESTRUM_PLUGIN_PATH), first);
  EXPECT_EQ(minihost::LoadedPlugins().size(), 1u);
  // One unload is enough after two loads: the system no longer finds the module, so the second
  // load left no extra reference behind. The handle is then unknown to the loader, and unloading
  // it again answers false.
  EXPECT_TRUE(minihost::UnloadPlugin(first));
  EXPECT_EQ(GetModuleHandleA(KESTRUM_PLUGIN_PATH), nullptr) << "unloaded";
  EXPECT_FALSE(minihost::UnloadPlugin(first));
}

TEST_F(PluginLoaderTest, RefusesAnotherInterfaceVersionAndUnloadsIt) {
  std::string error;
  EXPECT_EQ(minihost::LoadPlugin(BAD_VERSION_FIXTURE_PLUGIN, &error), nullptr);
  EXPECT_NE(error.find("plug-in interface version 0x07D00400 is not accepted"), std::string::npos)
      << error;
  // A refusal leaves nothing behind, neither in the system's module table nor in the host's list.
  EXPECT_EQ(GetModuleHandleA(BAD_VERSION_FIXTURE_PLUGIN), nullptr);
  EXPECT_TRUE(minihost::LoadedPlugins().empty());
  // Its entry function ran for the attach and the detach; the host's hook answered the boxes
  // it showed there.
  const std::vector<minihost::MessageBoxRecord> boxes = minihost::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(minihost::MessageBoxLine(boxes[0]), "messagebox \"entry\": 1");
  EXPECT_EQ(minihost::MessageBoxLine(boxes[1]), "messagebox \"entry\": 0");
}

TEST_F(PluginLoaderTest, AcceptsAModuleOfTheSameVersion) {
  std::string error;
  HINSTANCE instance = minihost::LoadPlugin(ACCEPTED_FIXTURE_PLUGIN, &error);
  ASSERT_NE(instance, nullptr) << error;
  EXPECT_EQ(minihost::FindPlugin(instance)->description, "entry reporting fixture");
}

TEST_F(PluginLoaderTest, AMissingFileIsNamedInTheError) {
  std::string error;
  // The path is expected back in the error as it was passed, forward slashes included.
  EXPECT_EQ(minihost::LoadPlugin("Z:/nonexistent/missing.dlt", &error), nullptr);
  EXPECT_NE(error.find("Z:/nonexistent/missing.dlt: cannot load the module"), std::string::npos)
      << error;
}

}  // namespace
