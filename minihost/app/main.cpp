// minihost: loads plug-in modules and drives them as the 3D host would.
#include <cstdio>
#include <exception>
#include <string>

#include "minihost/app/commands.h"

namespace {

void PrintUsage() {
  std::fputs(
      "usage: minihost COMMAND [options]\n"
      "  classes [--plugins DIR]           list the plug-ins' modules and classes\n"
      "  render (--map IMAGE | --scene FILE) --out PATTERN [options]\n"
      "  scene new --map IMAGE [options] --out FILE | scene dump FILE\n"
      "  viewport (--map IMAGE | --scene FILE) --time T --out IMAGE\n"
      "  edit --scene FILE [--do ACTION]... [--save FILE]\n"
      "  footage --out PATTERN [--size WxH] [--frames N]\n"
      "  montage --out FILE [--columns N] [--zoom N] [--crop X0,Y0,X1,Y1]\n"
      "          ([--lines all|even|odd] IMAGE...)...\n",
      stderr);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace minihost::app;
  if (argc < 2) {
    PrintUsage();
    return 1;
  }
  std::string command = argv[1];
  Args args(argv + 2, argv + argc);
  try {
    if (command == "classes") return RunClasses(args);
    if (command == "render") return RunRender(args);
    if (command == "scene") return RunScene(args);
    if (command == "viewport") return RunViewport(args);
    if (command == "edit") return RunEdit(args);
    if (command == "footage") return RunFootage(args);
    if (command == "montage") return RunMontage(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "minihost: internal error: %s\n", e.what());
    return 2;
  }
  std::fprintf(stderr, "minihost: unknown command '%s'\n", command.c_str());
  PrintUsage();
  return 1;
}
