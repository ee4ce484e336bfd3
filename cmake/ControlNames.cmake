# Writes the edit command's table of control names from the plug-in's resource header, run as
#   cmake -DHEADER=resources/resource.h -DOUTPUT=control_names.inc -P ControlNames.cmake
# One row {"name", id} per "#define IDC_SYMBOL NUMBER": the symbol in lower case without its
# IDC_ prefix, underscores as hyphens. A symbol whose number an earlier one already has (the
# first and last ids of a range) is not a control of its own and gets no row.
cmake_minimum_required(VERSION 3.25)
file(STRINGS "${HEADER}" defines REGEX "^#define[ \t]+IDC_[A-Z0-9_]+[ \t]+[0-9]+")
set(rows "")
set(seen "")
foreach(define IN LISTS defines)
  string(REGEX REPLACE "^#define[ \t]+IDC_([A-Z0-9_]+)[ \t]+([0-9]+).*$" "\\1;\\2" parts
    "${define}")
  list(GET parts 0 symbol)
  list(GET parts 1 id)
  if(id IN_LIST seen)
    continue()
  endif()
  list(APPEND seen ${id})
  string(TOLOWER "${symbol}" name)
  string(REPLACE "_" "-" name "${name}")
  string(APPEND rows "    {\"${name}\", ${id}},\n")
endforeach()
file(WRITE "${OUTPUT}" "// Made by cmake/ControlNames.cmake from resources/resource.h.\n${rows}")
