// Damaged copies of the built texture module, for the plug-in loader's checks: each is the real
// file cut short or with one header field changed, and the words the loader's refusal gives.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

struct DamagedModule {
  std::string name;    // its file name, ending in .dlt
  std::string reason;  // a part of the refusal's text
};

// Writes every damaged copy into folder and answers them.
std::vector<DamagedModule> WriteDamagedModules(const std::filesystem::path& folder);

}  // namespace testing_support
