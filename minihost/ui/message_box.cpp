/*
 * Logs message boxes and passes each to an optional printer. One mutex guards both the log and the
 * printer, and the log grows until it is cleared.
 */
#include "minihost/ui/message_box.h"

#include <cstdio>
#include <mutex>

namespace minihost {
namespace {

struct MessageBoxes {
  std::mutex mutex;
  std::vector<MessageBoxRecord> log;
  MessageBoxPrinter printer;
};

MessageBoxes& Boxes() {
  static MessageBoxes boxes;
  return boxes;
}

}  // namespace

std::vector<MessageBoxRecord> MessageBoxLog() {
  std::lock_guard lock(Boxes().mutex);
  return Boxes().log;
}

void ClearMessageBoxLog() {
  std::lock_guard lock(Boxes().mutex);
  Boxes().log.clear();
}

MessageBoxPrinter SetMessageBoxPrinter(MessageBoxPrinter printer) {
  std::lock_guard lock(Boxes().mutex);
  // After the swap the parameter holds the former printer, empty if none was set.
  std::swap(printer, Boxes().printer);
  return printer;
}

std::string MessageBoxLine(const MessageBoxRecord& box) {
  return "messagebox \"" + box.title + "\": " + box.text;
}

void PrintMessageBoxesOnStdout() {
  SetMessageBoxPrinter([](const MessageBoxRecord& box) {
    std::printf("%s\n", MessageBoxLine(box).c_str());
    std::fflush(stdout);
  });
}

}  // namespace minihost

namespace minihost {

void RecordMessageBox(const MessageBoxRecord& box) {
  MessageBoxPrinter printer;
  {
    std::lock_guard lock(Boxes().mutex);
    Boxes().log.push_back(box);
    // Copied so that the call below runs without the mutex; a printer that reads the log would
    // otherwise lock it twice.
    printer = Boxes().printer;
  }
  if (printer) printer(box);
}

}  // namespace minihost
