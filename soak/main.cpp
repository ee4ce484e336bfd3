// kestrum-soak: long runs of the host with the field texture, watching the resident memory.
// Renders a 1920 x 1080 sequence field by field, then clicks the texture editor's Reload button
// over and over; each run passes when the peak resident size grows by at most 5 % after its
// first tenth. Built with the sanitizers, the leak checker reports at exit what was not freed.
//
//   kestrum-soak [--plugin FILE] [--fields N] [--reloads N] [--size WxH] [--frames N]
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "soak/field_texture.h"
#include "soak/reload_soak.h"
#include "soak/render_soak.h"
#include "soak/soak_footage.h"

namespace {

struct Options {
  std::string plugin = KESTRUM_PLUGIN_PATH;
  int fields = 600;
  int reloads = 200;
  int width = 1920;
  int height = 1080;
  int frames = 30;  // distinct frames of the sequence, shown in a loop
};

constexpr int kExitFailed = 1;
constexpr int kExitBadUse = 2;

bool PositiveNumber(const std::string& text, int* value) {
  char* end = nullptr;
  long parsed = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '\0' || parsed < 1 || parsed > 1000000) return false;
  *value = static_cast<int>(parsed);
  return true;
}

bool Parse(int argc, char** argv, Options* options) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() % 2 != 0) return false;  // every option takes a value
  for (size_t i = 0; i < args.size(); i += 2) {
    const std::string& option = args[i];
    const std::string& value = args[i + 1];
    if (option == "--plugin") {
      options->plugin = value;
    } else if (option == "--fields") {
      if (!PositiveNumber(value, &options->fields)) return false;
    } else if (option == "--reloads") {
      if (!PositiveNumber(value, &options->reloads)) return false;
    } else if (option == "--frames") {
      if (!PositiveNumber(value, &options->frames)) return false;
    } else if (option == "--size") {
      size_t x = value.find('x');
      if (x == std::string::npos || !PositiveNumber(value.substr(0, x), &options->width) ||
          !PositiveNumber(value.substr(x + 1), &options->height)) {
        return false;
      }
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, &options)) {
    std::fprintf(stderr,
                 "usage: kestrum-soak [--plugin FILE] [--fields N] [--reloads N] [--size WxH] "
                 "[--frames N]\n");
    return kExitBadUse;
  }
  try {
    soak::SoakFootage footage(options.width, options.height, options.frames);
    soak::FieldTexture texture(options.plugin, footage.List());
    soak::SoakResult render =
        soak::RunRenderSoak(texture.Map(), options.width, options.height, options.fields);
    std::printf("%s: %s\n", render.passed ? "flat" : "NOT FLAT", render.line.c_str());
    std::fflush(stdout);
    soak::SoakResult reload = soak::RunReloadSoak(texture.Map(), options.reloads, options.frames);
    std::printf("%s: %s\n", reload.passed ? "flat" : "NOT FLAT", reload.line.c_str());
    return render.passed && reload.passed ? 0 : kExitFailed;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kestrum-soak: %s\n", error.what());
    return kExitFailed;
  }
}
