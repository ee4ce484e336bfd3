/*
 * Exercises the class registry with descriptors and module handles made up here, so no plugin is
 * loaded. A class is registered with its module, found by class ID together with superclass ID,
 * instantiated through its descriptor, and dropped when its module's classes are unregistered. The
 * registry keeps pointers to descriptors that live on the test's stack, so each test unregisters
 * its module before it returns.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "minihost/core/class_registry.h"
#include "tests/minihost/core/reference_nodes.h"

namespace {

// A descriptor that answers its texts from one buffer, as modules do.
class SharedBufferDescriptor : public ClassDescriptor {
 public:
  SharedBufferDescriptor(Class_ID id, SuperClassId super, const char* name)
      : classId(id), superClassId(super), className(name) {}
  int IsOfferedToUsers() override { return 1; }
  Animatable* Create(int) override {
    ++created;
    return new core_test::TargetNode("created");
  }
  const char* ClassName() override { return Answer(className); }
  SuperClassId SuperClassID() override { return superClassId; }
  Class_ID ClassID() override { return classId; }
  const char* Category() override { return Answer("2D maps"); }

  int created = 0;

 private:
  // Every answer lands in the same buffer, so a returned text holds only until the next call. At
  // most 63 characters are copied, and the last byte stays zero from the initializer, so the text
  // is terminated.
  const char* Answer(const char* text) {
    std::strncpy(buffer, text, sizeof buffer - 1);
    return buffer;
  }
  char buffer[64] = {};
  Class_ID classId;
  SuperClassId superClassId;
  const char* className;
};

// The number becomes the handle's value; the tests only need handles that compare equal for equal
// numbers.
HINSTANCE FakeModule(int n) { return reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(n)); }

TEST(ClassRegistry, KeepsCopiesOfTheTextsTheDescriptorAnswered) {
  SharedBufferDescriptor descriptor({0xAA, 0x01}, kTexmapSuperClassId, "Plain");
  ASSERT_TRUE(minihost::RegisterClass(&descriptor, FakeModule(1)));
  const minihost::RegisteredClass* entry = minihost::FindClass({0xAA, 0x01}, kTexmapSuperClassId);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->name, "Plain") << "not overwritten by the category answered after it";
  EXPECT_EQ(entry->category, "2D maps");
  EXPECT_EQ(entry->descriptor, &descriptor);
  EXPECT_EQ(entry->module, FakeModule(1));
  EXPECT_TRUE(entry->isPublic);
  minihost::UnregisterModuleClasses(FakeModule(1));
  EXPECT_EQ(minihost::FindClass({0xAA, 0x01}, kTexmapSuperClassId), nullptr);
}

TEST(ClassRegistry, FindsByClassAndSuperClassAndRefusesDuplicates) {
  SharedBufferDescriptor map({0xBB, 0x02}, kTexmapSuperClassId, "Map");
  SharedBufferDescriptor generator({0xBB, 0x02}, kUVGenSuperClassId, "Generator");
  SharedBufferDescriptor twin({0xBB, 0x02}, kTexmapSuperClassId, "Twin");
  EXPECT_TRUE(minihost::RegisterClass(&map, FakeModule(2)));
  EXPECT_TRUE(minihost::RegisterClass(&generator, FakeModule(2)));
  // The twin has the same class and superclass as the map, so it is refused even though its module
  // differs; the generator passed because its superclass differs.
  EXPECT_FALSE(minihost::RegisterClass(&twin, FakeModule(3)));
  EXPECT_FALSE(minihost::RegisterClass(nullptr, FakeModule(3)));

  EXPECT_EQ(minihost::FindClass({0xBB, 0x02}, kUVGenSuperClassId)->name, "Generator");
  EXPECT_EQ(minihost::FindClass({0xBB, 0x02}, kTexmapSuperClassId)->name, "Map");
  EXPECT_EQ(minihost::FindClass({0xBB, 0x03}, kTexmapSuperClassId), nullptr);

  Animatable* made = minihost::CreateInstance({0xBB, 0x02}, kTexmapSuperClassId);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(map.created, 1);
  made->DeleteThis();
  EXPECT_EQ(minihost::CreateInstance({0xBB, 0x09}, kTexmapSuperClassId), nullptr);

  int listed = 0;
  // Counting by module ignores classes registered elsewhere: the map and the generator make 2.
  for (const auto& c : minihost::RegisteredClasses()) listed += c.module == FakeModule(2);
  EXPECT_EQ(listed, 2);
  minihost::UnregisterModuleClasses(FakeModule(2));
  EXPECT_EQ(minihost::FindClass({0xBB, 0x02}, kTexmapSuperClassId), nullptr);
  EXPECT_EQ(minihost::FindClass({0xBB, 0x02}, kUVGenSuperClassId), nullptr);
}

}  // namespace
