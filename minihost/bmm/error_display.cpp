/*
 * Passes error text to one process-wide, replaceable printer, which starts as standard error.
 */
#include "minihost/bmm/error_display.h"

#include <cstdio>
#include <utility>

namespace minihost::bmm {
namespace {

void PrintToStandardError(const std::string& text) {
  std::fprintf(stderr, "bitmap manager: %s\n", text.c_str());
}

BitmapErrorPrinter& Printer() {
  static BitmapErrorPrinter printer = PrintToStandardError;
  return printer;
}

}  // namespace

BitmapErrorPrinter SetBitmapErrorPrinter(BitmapErrorPrinter printer) {
  return std::exchange(Printer(), std::move(printer));
}

void ShowBitmapError(const std::string& text) {
  // Calling an empty std::function throws std::bad_function_call, so an empty printer is tested
  // for first.
  if (Printer()) Printer()(text);
}

}  // namespace minihost::bmm
