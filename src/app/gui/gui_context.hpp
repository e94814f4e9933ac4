// app/gui/gui_context: what every window of the program shares, handed to each dialog
// explicitly. The main window (or a test, or the picture tool) owns the services it points to.
#pragma once

#include <QString>
#include <cstdint>
#include <string>

namespace tessaro {

class MessageService;
class HelpWindows;
class WaitState;

struct GuiContext {
  MessageService* messages = nullptr;  // numbered message boxes
  HelpWindows* help = nullptr;         // help window; null: help keys do nothing
  WaitState* wait = nullptr;           // the wait window of the conversion runs
  std::uint8_t editionNo = 0;          // edition chosen at start
  QString programTitle = QStringLiteral("Tessaro");
  std::string workDir;                 // working directory ("": the current one): placement file, pictures
};

}  // namespace tessaro
