// The checks a module file passes before it is handed to dlopen. The dynamic loader maps a
// file's segments as its program headers describe them and trusts them: a file cut short maps
// pages past its end, and touching them ends the process with SIGBUS. So a file that is not an
// ELF shared object of this machine, or whose segments lie past its end, is refused here.
#pragma once

#include <string>

namespace minihost {

// True when the file at path is an ELF shared object (ET_DYN) of this machine's class, byte
// order and machine whose program headers and segments lie within the file. Else false with
// *reason saying what is wrong ("the file is 20000 bytes, shorter than its segments").
bool CheckModuleFile(const std::string& path, std::string* reason);

}  // namespace minihost
