// app/instance_raise: how a second start reaches the running instance. The running instance
// names its main window's handle in the file "main-window" of the runtime directory; a second
// start reads it and sends the registered message Tessaro_Raise_Main_Window there (wparam and
// lparam 0), on which the window shows itself in its normal state and comes to the front (in
// service mode it stays hidden). Nothing is written by the second start.
#pragma once

#include <string>
#include <string_view>

#include "platform/window_bus.hpp"

namespace tessaro {

inline constexpr std::string_view kRaiseMainWindowMessageName = "Tessaro_Raise_Main_Window";

// Names `handle` as the running instance's main window; false when the file cannot be written.
bool PublishMainWindow(const std::string& runtimeDir, WindowHandle handle);
// Removes the name when it is still `handle`'s.
void WithdrawMainWindow(const std::string& runtimeDir, WindowHandle handle);
// The published handle, 0 when there is none.
WindowHandle PublishedMainWindow(const std::string& runtimeDir);
// Asks the running instance to raise its main window; true when its window handled the ask.
bool AskRunningInstanceToRaise(const std::string& runtimeDir, int timeoutMs = 2000);

}  // namespace tessaro
