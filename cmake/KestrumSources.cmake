# The plug-in module's sources, for the Linux and the Windows build. Listed rather than globbed:
# the module is what ships, so a source file joins it only when someone says so here.
set(KESTRUM_SOURCES
  ${CMAKE_SOURCE_DIR}/module/class_descriptor.cpp
  ${CMAKE_SOURCE_DIR}/module/dll_entry.cpp
  ${CMAKE_SOURCE_DIR}/module/exports.cpp
  ${CMAKE_SOURCE_DIR}/module/message_text.cpp
  ${CMAKE_SOURCE_DIR}/module/module_constants.cpp
  ${CMAKE_SOURCE_DIR}/module/resource_text.cpp
  ${CMAKE_SOURCE_DIR}/texture/Kestrum.cpp
  ${CMAKE_SOURCE_DIR}/texture/display_texture.cpp
  ${CMAKE_SOURCE_DIR}/texture/field_samplers.cpp
  ${CMAKE_SOURCE_DIR}/texture/field_separation.cpp
  ${CMAKE_SOURCE_DIR}/texture/frame_loading.cpp
  ${CMAKE_SOURCE_DIR}/texture/loaded_frame_registry.cpp
  ${CMAKE_SOURCE_DIR}/texture/references.cpp
  ${CMAKE_SOURCE_DIR}/texture/sequence_timing.cpp
  ${CMAKE_SOURCE_DIR}/texture/settings.cpp
  ${CMAKE_SOURCE_DIR}/texture/shading_evaluation.cpp
  ${CMAKE_SOURCE_DIR}/storage/legacy_name_fixup.cpp
  ${CMAKE_SOURCE_DIR}/storage/texture_settings_storage.cpp
  ${CMAKE_SOURCE_DIR}/storage/texture_storage.cpp
  ${CMAKE_SOURCE_DIR}/storage/value_chunks.cpp
  ${CMAKE_SOURCE_DIR}/editor/bitmap_page.cpp
  ${CMAKE_SOURCE_DIR}/editor/page_procedure.cpp
  ${CMAKE_SOURCE_DIR}/editor/time_page.cpp
  ${CMAKE_SOURCE_DIR}/editor/video_field_map_editor.cpp)
