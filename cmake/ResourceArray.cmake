# Writes the C++ source that gives a module its resources, run as
#   cmake -DRES=kestrum.res -DOUTPUT=kestrum_resources.cpp -DSCRIPT=resources/kestrum.rc \
#     -P ResourceArray.cmake
# The array is the one ParseResources reads (minihost/compiled_resources/resource_blob.h): the magic "MHRS",
# the resource file's length as a little-endian u32, then the file's bytes.
cmake_minimum_required(VERSION 3.25)
file(READ "${RES}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR length "${digits} / 2")
math(EXPR length_hex "${length}" OUTPUT_FORMAT HEXADECIMAL)
# The length as eight hex digits, least significant byte first.
string(SUBSTRING "${length_hex}" 2 -1 length_digits)
string(LENGTH "${length_digits}" length_width)
if(length_width GREATER 8)
  message(FATAL_ERROR "${RES}: a resource file over 4 GiB")
endif()
math(EXPR padding "8 - ${length_width}")
string(REPEAT "0" ${padding} zeros)
set(length_digits "${zeros}${length_digits}")
set(length_le "")
foreach(at 6 4 2 0)
  string(SUBSTRING "${length_digits}" ${at} 2 byte)
  string(APPEND length_le "${byte}")
endforeach()
# "MHRS", the length, the file; twelve bytes (24 hex digits) a line.
string(TOLOWER "4d485253${length_le}${hex}" all)
string(REGEX REPLACE "(........................)" "\\1;" chunks "${all}")
set(lines "")
foreach(chunk IN LISTS chunks)
  if(NOT chunk STREQUAL "")
    string(REGEX REPLACE "(..)" " 0x\\1," line "${chunk}")
    string(APPEND lines "\n   ${line}")
  endif()
endforeach()
file(WRITE "${OUTPUT}.tmp"
  "// The compiled resources of ${SCRIPT}, written by windres and cmake/ResourceArray.cmake.\n"
  "#include \"host/plugin.h\"\n\n"
  "extern \"C\" PLUGIN_EXPORT const unsigned char PluginResourceData[] = {${lines}\n};\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
