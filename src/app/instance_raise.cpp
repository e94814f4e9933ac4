/*
 * Keeps the running instance's main-window handle in a file of the runtime directory, and lets a
 * later start ask that window to raise itself. PublishMainWindow and WithdrawMainWindow write and
 * remove the file. AskRunningInstanceToRaise reads the handle, registers the raise message by name
 * and sends it.
 */
#include "app/instance_raise.hpp"

#include <unistd.h>

namespace tessaro {

namespace {

std::string MainWindowFile(const std::string& runtimeDir) { return runtimeDir + "/main-window"; }

}  // namespace

bool PublishMainWindow(const std::string& runtimeDir, WindowHandle handle) {
  return WriteHandleFile(MainWindowFile(runtimeDir), handle);
}

void WithdrawMainWindow(const std::string& runtimeDir, WindowHandle handle) {
  // Removal happens only when the file still names this handle, so a newer instance's published
  // window is left alone.
  if (PublishedMainWindow(runtimeDir) == handle) ::unlink(MainWindowFile(runtimeDir).c_str());
}

WindowHandle PublishedMainWindow(const std::string& runtimeDir) { return ReadHandleFile(MainWindowFile(runtimeDir)); }

bool AskRunningInstanceToRaise(const std::string& runtimeDir, int timeoutMs) {
  const WindowHandle target = PublishedMainWindow(runtimeDir);
  if (target == 0) return false;
  BusMessage raise;
  raise.kind = BusKind::kMessage;
  raise.number = RegisterWindowMessage(runtimeDir, kRaiseMainWindowMessageName);
  // A zero message number means registration failed, so nothing is sent.
  if (raise.number == 0) return false;
  return SendWithoutEndpoint(runtimeDir, target, raise, timeoutMs).ok();
}

}  // namespace tessaro
