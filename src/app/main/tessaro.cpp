// tessaro: the program. With FILE_IN= and FILE_OUT= it converts a DK request file without any
// window; the bank data lies in the working directory. Without arguments it opens the main
// window (only then is the window system touched, so batch mode needs no display). With WND=
// alone it serves the calling program of that window handle: with the hidden main window when
// there is a window system, otherwise without a window (app/service_host).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/data_deriver.hpp"
#include "app/program.hpp"
#include "app/service_host.hpp"
#include "bankdir/bank_data.hpp"
#ifdef TESSARO_WITH_GUI
#include "app/gui/run_window.hpp"
#endif
#include "platform/paths.hpp"

namespace {

#ifdef TESSARO_WITH_GUI
constexpr bool kWindowBuilt = true;
#else
constexpr bool kWindowBuilt = false;
#endif

volatile std::sig_atomic_t stopService = 0;

// WND= without a window system: the headless service, which SIGTERM and SIGINT end cleanly.
int RunServiceWithoutWindow(tessaro::BankData& data, tessaro::ProgramState& state) {
  struct sigaction stop {};
  stop.sa_handler = [](int) { stopService = 1; };
  ::sigaction(SIGTERM, &stop, nullptr);
  ::sigaction(SIGINT, &stop, nullptr);
  tessaro::DeriveContext ctx;
  ctx.data = &data;
  tessaro::ServiceHostOptions options;
  options.runtimeDir = state.runtimeDirectory;
  options.clientWindow = state.params.clientWindow;
  options.stopRequested = [] { return stopService != 0; };
  if (tessaro::RunHeadlessService(ctx, options) != 0)
    std::fprintf(stderr, "tessaro: the service window could not be opened in %s\n", options.runtimeDir.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  tessaro::BankData data(".");
  tessaro::ProgramEnvironment env;
  env.openDataSet = [&data] { return data.Open() ? std::string() : data.Problem(); };
  env.makeDeriver = tessaro::DataDeriverFactory(data);
#ifdef TESSARO_WITH_GUI
  env.runWindow = tessaro::RunMainWindow;
#endif
  env.runService = [&data](tessaro::ProgramState& state) {
    const tessaro::ServiceHost host = tessaro::ChooseServiceHost(
        kWindowBuilt, std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
#ifdef TESSARO_WITH_GUI
    if (host == tessaro::ServiceHost::kHiddenWindow) return tessaro::RunServiceWindow(state);
#endif
    (void)host;
    return RunServiceWithoutWindow(data, state);
  };
  // The data set closes with `data` at the end of the run.
  return tessaro::RunProgram(std::vector<std::string>(argv + 1, argv + argc), env);
}
