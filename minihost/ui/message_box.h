// The host's message boxes: there is no user to answer them, so each is recorded and handed to
// the program's printer, then answered with OK (by the stand-in's MessageBoxA on Linux, by the
// host's hook on the system's boxes on Windows).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/win32.h"

namespace minihost {

struct MessageBoxRecord {
  HWND owner = nullptr;
  std::string text;
  std::string title;
  UINT style = 0;
};

std::vector<MessageBoxRecord> MessageBoxLog();
void ClearMessageBoxLog();

// Called with every message box as it is shown; none by default. Answers the one set before.
using MessageBoxPrinter = std::function<void(const MessageBoxRecord&)>;
MessageBoxPrinter SetMessageBoxPrinter(MessageBoxPrinter printer);

// Adds box to the log and hands it to the printer: what showing a message box does.
void RecordMessageBox(const MessageBoxRecord& box);

// The line the program prints for a message box: messagebox "TITLE": TEXT
std::string MessageBoxLine(const MessageBoxRecord& box);
// Installs the printer that writes MessageBoxLine of each box to standard output.
void PrintMessageBoxesOnStdout();

}  // namespace minihost
