// The texts of the module's message boxes that name a file.
#pragma once

#include <string>

// format with its first "%s" replaced by name, whole whatever its length (a fixed-size
// formatting buffer would cut a long file name short). A null format gives the name alone; a
// format without the placeholder is answered as it is.
std::string MessageWithName(const char* format, const char* name);
