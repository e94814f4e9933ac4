/*
 * Runs the windowless service. It opens a bus endpoint whose messages all go to
 * HandleServiceMessage with one shared session, and writes a marker file naming its handle for the
 * client window. It then publishes itself as main window, announces itself to the client and pumps
 * until the session asks to close or the stop callback says so. Cleanup removes the marker and
 * withdraws the main window.
 */
#include "app/service_host.hpp"

#include <unistd.h>

#include "app/instance_raise.hpp"

namespace tessaro {

std::string ServiceMarkerPath(const std::string& runtimeDir, WindowHandle clientWindow) {
  return runtimeDir + "/service-for-" + std::to_string(clientWindow);
}

WindowHandle FindServiceFor(const std::string& runtimeDir, WindowHandle clientWindow) {
  const WindowHandle handle = ReadHandleFile(ServiceMarkerPath(runtimeDir, clientWindow));
  // A marker that names an endpoint which no longer exists yields 0, so a leftover file is not
  // taken for a running service.
  return handle != 0 && EndpointExists(runtimeDir, handle) ? handle : 0;
}

int RunHeadlessService(DeriveContext& ctx, const ServiceHostOptions& options) {
  ServiceSession session;
  session.derive = &ctx;
  session.clientWindow = options.clientWindow;
  auto endpoint = BusEndpoint::Create(options.runtimeDir,
                                      [&session](const BusMessage& m) { return HandleServiceMessage(session, m); });
  if (!endpoint) return 1;
  session.endpoint = endpoint.get();

  const std::string marker = ServiceMarkerPath(options.runtimeDir, options.clientWindow);
  // Client window 0 gets no marker, and so none is removed on exit.
  if (options.clientWindow != 0) {
    WriteHandleFile(marker, endpoint->handle());
  }
  // A second start asks this window to raise itself; in service mode it stays hidden, so the
  // ask is only answered.
  RegisterWindowMessage(options.runtimeDir, kRaiseMainWindowMessageName);
  PublishMainWindow(options.runtimeDir, endpoint->handle());
  AnnounceToClient(session);
  if (options.started) options.started(endpoint->handle());
  while (!session.closeRequested && !(options.stopRequested && options.stopRequested())) {
    endpoint->Pump(options.pollMs);
  }
  if (options.clientWindow != 0) ::unlink(marker.c_str());
  WithdrawMainWindow(options.runtimeDir, endpoint->handle());
  return 0;
}

}  // namespace tessaro
