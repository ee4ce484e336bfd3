/*
 * Keeps one process-wide list of class entries, keyed by the pair of class id and superclass id.
 * Entries are added one class at a time and removed a module at a time. Each public function that
 * touches the list takes its mutex itself, so none of them may be called with it held. Creation
 * looks an entry up, then goes through its descriptor.
 */
#include "minihost/core/class_registry.h"

#include <algorithm>
#include <list>
#include <mutex>

namespace minihost {
namespace {

struct Registry {
  std::mutex mutex;
  // A list, so that FindClass's answers stay valid while other classes come and go.
  std::list<RegisteredClass> classes;
};

// Built on first call, so registration works even during static initialisation.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

std::string Copy(const char* text) { return text == nullptr ? std::string() : std::string(text); }

}  // namespace

bool RegisterClass(ClassDescriptor* descriptor, HINSTANCE module) {
  if (descriptor == nullptr) return false;
  RegisteredClass entry;
  entry.descriptor = descriptor;
  entry.module = module;
  entry.name = Copy(descriptor->ClassName());
  entry.category = Copy(descriptor->Category());
  entry.classId = descriptor->ClassID();
  entry.superClassId = descriptor->SuperClassID();
  entry.isPublic = descriptor->IsOfferedToUsers() != 0;
  // FindClass locks the same non-recursive mutex, so this check has to come before the lock below.
  if (FindClass(entry.classId, entry.superClassId) != nullptr) return false;
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  registry.classes.push_back(std::move(entry));
  return true;
}

void UnregisterModuleClasses(HINSTANCE module) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  std::erase_if(registry.classes, [module](const RegisteredClass& c) { return c.module == module; });
}

const RegisteredClass* FindClass(Class_ID classId, SuperClassId superClassId) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  auto found = std::find_if(registry.classes.begin(), registry.classes.end(),
                            [&](const RegisteredClass& c) {
                              return c.classId == classId && c.superClassId == superClassId;
                            });
  return found == registry.classes.end() ? nullptr : &*found;
}

std::vector<RegisteredClass> RegisteredClasses() {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  // The entries are copies, but their descriptor pointers still refer to the modules' own objects.
  return {registry.classes.begin(), registry.classes.end()};
}

Animatable* CreateInstance(Class_ID classId, SuperClassId superClassId, int loading) {
  const RegisteredClass* entry = FindClass(classId, superClassId);
  // FindClass has released the mutex by now, so a descriptor's Create may itself use the registry.
  return entry == nullptr ? nullptr : entry->descriptor->Create(loading);
}

}  // namespace minihost
