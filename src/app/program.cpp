/*
 * Runs the program entry as a function. It resets the shared ProgramState, takes the instance lock
 * under the runtime directory, parses the command line, and then hands control to batch
 * conversion, the service callback or the window callback. When a callback is missing, the lock is
 * held elsewhere, or batch mode cannot convert, it prints one line through Say and returns 0.
 * Otherwise it returns whatever the chosen callback returns.
 */
#include "app/program.hpp"

#include <cstdio>

#include "app/edition.hpp"
#include "app/main_actions.hpp"
#include "app/instance_raise.hpp"
#include "platform/instance_lock.hpp"
#include "platform/paths.hpp"

namespace tessaro {

namespace {

// Prefers the environment's errorLine so tests can capture the text. Otherwise it prints to stderr
// with the length taken from the view, since a string_view need not end in a null.
void Say(ProgramEnvironment& env, std::string_view text) {
  if (env.errorLine) {
    env.errorLine(text);
    return;
  }
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

// A deriver is asked for only when openDataSet reported no problem. For example, if openDataSet
// returns "" but makeDeriver is empty, the problem becomes "no derivation". Read and write errors
// of the run are only reported, so the exit code stays 0.
int RunBatchMode(ProgramEnvironment& env) {
  const BatchParams& params = env.state.params;
  std::string problem = env.openDataSet ? env.openDataSet() : "no bank data";
  std::unique_ptr<Deriver> deriver;
  if (problem.empty() && env.makeDeriver) deriver = env.makeDeriver();
  if (!deriver) {
    // An old protocol must not be taken for this run's.
    RemoveStaleProtocol(params);
    if (problem.empty()) problem = "no derivation";
    Say(env, std::string(kMsgNoBankData) + problem + std::string(kMsgNothingConverted));
    return 0;
  }
  ConversionContext ctx(*deriver);
  const RunOutcome outcome = RunBatch(ctx, params);
  if (outcome.HasWarning(RunWarning::kProtocolNotWritten)) Say(env, kMsgProtocolNotWritten);
  if (outcome.error == RunError::kWrite) Say(env, kMsgResultNotWritten);
  if (outcome.error == RunError::kRead) Say(env, kMsgRequestNotRead);
  return 0;
}

}  // namespace

ServiceHost ChooseServiceHost(bool windowBuilt, const char* qpaPlatform, const char* display,
                              const char* waylandDisplay) {
  return windowBuilt && WindowSystemAvailable(qpaPlatform, display, waylandDisplay) ? ServiceHost::kHiddenWindow
                                                                                   : ServiceHost::kHeadless;
}

int RunProgram(const std::vector<std::string>& args, ProgramEnvironment& env) {
  ProgramState& st = env.state;
  // Resetting here lets a second call in the same process start from defaults instead of the last
  // run's state.
  st = ProgramState{};
  st.startDirectory = env.startDirectory.empty() ? CurrentDirectory() : env.startDirectory;

  // The lock comes before anything else: a second start of any kind does nothing at all.
  InstanceLock lock;
  const std::string runtimeDir = env.runtimeDirectory.empty() ? RuntimeDirectory() : env.runtimeDirectory;
  st.runtimeDirectory = runtimeDir;
  switch (lock.Acquire(runtimeDir)) {
    case LockOutcome::kAcquired: break;
    case LockOutcome::kHeldElsewhere:
      AskRunningInstanceToRaise(runtimeDir);
      Say(env, kMsgAlreadyRunning);
      return 0;
    // A lock that cannot be taken is reported but does not stop the start.
    case LockOutcome::kFailed: Say(env, kMsgNoLock); break;
  }

  st.editionNo = 0;
  st.miniDatabase = true;
  st.params = ParseBatchParams(args);

  // Batch mode returns before the marker name and the edition are worked out.
  if (st.params.batchMode) return RunBatchMode(env);

  st.markerName = MarkerNameFromPictures(st.startDirectory);
  // The service path gets the marker name but no edition, since SelectEdition runs only for the
  // window.
  if (st.params.clientWindow != 0) {
    if (env.runService) return env.runService(st);
    Say(env, kMsgNoService);
    return 0;
  }
  const std::string publicDir = env.publicDirectory.empty() ? PublicDirectory() : env.publicDirectory;
  st.editionNo = SelectEdition(st.startDirectory, publicDir, st.markerName);
  if (env.runWindow) return env.runWindow(st);
  Say(env, kMsgNoWindow);
  return 0;
}

}  // namespace tessaro
