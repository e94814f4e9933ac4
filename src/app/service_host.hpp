// app/service_host: the service mode without a window. It opens the service window's endpoint,
// tells the calling program its handle and answers copy-data requests until a close message
// arrives or the caller asks it to stop. The program runs it for WND= when it has no window
// system; the tests and the client tool run it in-process.
#pragma once

#include <functional>
#include <string>

#include "app/copydata_service.hpp"

namespace tessaro {

struct ServiceHostOptions {
  std::string runtimeDir;
  WindowHandle clientWindow = 0;
  // Polled between messages (at least every `pollMs`); true ends the service.
  std::function<bool()> stopRequested;
  int pollMs = 200;
  // Called once the endpoint is open and announced, with the service's handle.
  std::function<void(WindowHandle)> started;
};

// The file in the runtime directory that names the service serving `clientWindow`, so that a
// calling program that comes back under the same handle finds the running service.
std::string ServiceMarkerPath(const std::string& runtimeDir, WindowHandle clientWindow);
// The handle written in that file when its endpoint is alive, else 0.
WindowHandle FindServiceFor(const std::string& runtimeDir, WindowHandle clientWindow);

// Serves until closed or stopped; 0 in every orderly end, 1 when the endpoint could not be made.
int RunHeadlessService(DeriveContext& ctx, const ServiceHostOptions& options);

}  // namespace tessaro
