#include "app/instance_raise.hpp"

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "support/numbers.hpp"

namespace tessaro {

namespace {

std::string MainWindowFile(const std::string& runtimeDir) { return runtimeDir + "/main-window"; }

}  // namespace

bool PublishMainWindow(const std::string& runtimeDir, WindowHandle handle) {
  // Written beside and renamed, so a second start never reads half a number.
  const std::string target = MainWindowFile(runtimeDir);
  const std::string temp = target + ".new-" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::trunc);
    out << handle << "\n";
    if (!out) return false;
  }
  return std::rename(temp.c_str(), target.c_str()) == 0;
}

void WithdrawMainWindow(const std::string& runtimeDir, WindowHandle handle) {
  if (PublishedMainWindow(runtimeDir) == handle) ::unlink(MainWindowFile(runtimeDir).c_str());
}

WindowHandle PublishedMainWindow(const std::string& runtimeDir) {
  std::ifstream in(MainWindowFile(runtimeDir));
  std::string text;
  if (!std::getline(in, text)) return 0;
  const std::int64_t value = StrToNum(text);
  return (value > 0 && value <= 0xFFFFFFFFLL) ? static_cast<WindowHandle>(value) : 0;
}

bool AskRunningInstanceToRaise(const std::string& runtimeDir, int timeoutMs) {
  const WindowHandle target = PublishedMainWindow(runtimeDir);
  if (target == 0) return false;
  BusMessage raise;
  raise.kind = BusKind::kMessage;
  raise.number = RegisterWindowMessage(runtimeDir, kRaiseMainWindowMessageName);
  if (raise.number == 0) return false;
  return SendWithoutEndpoint(runtimeDir, target, raise, timeoutMs).ok();
}

}  // namespace tessaro
