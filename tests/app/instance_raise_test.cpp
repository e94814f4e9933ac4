// A second start reaches the running instance's main window and asks it to raise itself,
// converting nothing and writing nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>

#include "app/instance_raise.hpp"
#include "app/program.hpp"
#include "platform/instance_lock.hpp"
#include "testing/examples.hpp"
#include "testing/process.hpp"

namespace tessaro {
namespace {

using testing::TempDir;

// The test holds the instance lock itself, so every RunProgram call below finds another instance
// already running.
TEST(InstanceRaise, ASecondStartAsksTheRunningMainWindowToRaise) {
  TempDir dir;
  const std::string run = dir / "tessaro";
  InstanceLock running;
  ASSERT_EQ(running.Acquire(run), LockOutcome::kAcquired);
  const std::uint32_t raiseNumber = RegisterWindowMessage(run, kRaiseMainWindowMessageName);

  std::mutex mutex;
  std::vector<std::uint32_t> seen;
  std::atomic<bool> stop{false};
  std::promise<WindowHandle> ready;
  // Stands in for the running main window: an endpoint pumped on its own thread that records the
  // number of every message it gets. The handler runs on that thread, hence the mutex.
  std::thread window([&] {
    auto ep = BusEndpoint::Create(run, [&](const BusMessage& m) -> std::int64_t {
      std::lock_guard lock(mutex);
      seen.push_back(m.number);
      return 1;
    });
    ready.set_value(ep->handle());
    while (!stop) ep->Pump(10);
  });
  const WindowHandle handle = ready.get_future().get();
  ASSERT_TRUE(PublishMainWindow(run, handle));
  EXPECT_EQ(PublishedMainWindow(run), handle);

  // Three kinds of start: no arguments, a WND argument, and a batch pair. Each must run neither
  // mode, say only kMsgAlreadyRunning and leave out.csv unwritten, and each sends one raise
  // message.
  for (const auto& args : {std::vector<std::string>{}, std::vector<std::string>{"WND=77"},
                           std::vector<std::string>{"FILE_IN=" + testing::kExample, "FILE_OUT=" + (dir / "out.csv")}}) {
    ProgramEnvironment env;
    env.runtimeDirectory = run;
    env.startDirectory = dir.path();
    std::vector<std::string> said;
    env.errorLine = [&](std::string_view line) { said.emplace_back(line); };
    bool ranAMode = false;
    env.runWindow = [&](ProgramState&) { ranAMode = true; return 0; };
    env.runService = [&](ProgramState&) { ranAMode = true; return 0; };
    EXPECT_EQ(RunProgram(args, env), 0);
    EXPECT_FALSE(ranAMode);
    EXPECT_EQ(said, std::vector<std::string>{std::string(kMsgAlreadyRunning)});
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "out.csv"));
  stop = true;
  window.join();
  // One raise message per start: three entries, all with the registered number.
  EXPECT_EQ(seen, std::vector<std::uint32_t>(3, raiseNumber));

  // Without a published window (or with one that is gone) the ask fails quietly.
  WithdrawMainWindow(run, handle + 1);  // not ours to withdraw
  // Withdrawing with another handle changes nothing, but the endpoint behind the published handle
  // ended with its thread, so asking it to raise fails.
  EXPECT_EQ(PublishedMainWindow(run), handle);
  EXPECT_FALSE(AskRunningInstanceToRaise(run, 200));
  WithdrawMainWindow(run, handle);
  EXPECT_EQ(PublishedMainWindow(run), 0u);
  // With nothing published the ask fails as well.
  EXPECT_FALSE(AskRunningInstanceToRaise(run, 200));
}

}  // namespace
}  // namespace tessaro
