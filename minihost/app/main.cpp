// minihost: loads plug-in modules and drives them as the 3D host would.
#include <string>
#include <vector>

#include "minihost/app/program.h"

int main(int argc, char** argv) {
  return minihost::app::RunProgram(std::vector<std::string>(argv + 1, argv + argc));
}
