// The service with real processes: tessaro-client starting `tessaro WND=`, and a service
// process serving a window of the test. Every test has its own runtime directory.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/copydata_service.hpp"
#include "app/instance_raise.hpp"
#include "app/service_host.hpp"
#include "testing/examples.hpp"
#include "testing/process.hpp"

namespace tessaro {
namespace {

using testing::RunProcess;
using testing::TempDir;

// Gives each test its own data directory with copies of the four sample files, and its own runtime
// root. Child processes get the root through XDG_RUNTIME_DIR, while the tests pass runtime, its
// "tessaro" subdirectory, to the bus functions.
struct ServiceDir {
  TempDir data;
  TempDir runtimeRoot;
  std::string runtime = runtimeRoot.path() + "/tessaro";
  ServiceDir() {
    for (const char* name : {"BLZ.DAT", "BLZ.IDX", "Sepa_Mini.dat", "Sepa_Mini.idx"})
      std::filesystem::copy_file(std::string(TESSARO_SAMPLE_DATA) + "/" + name, data / name);
  }
  std::vector<std::string> Env() const { return {"XDG_RUNTIME_DIR=" + runtimeRoot.path()}; }
  testing::ProcessResult Client(std::vector<std::string> args, const std::string& input = "") const {
    // Prepended so that every call uses this test's data copies and the built program, under the
    // same runtime root as the service.
    args.insert(args.begin(), {"--data", data.path(), "--program", TESSARO_PROGRAM});
    return RunProcess(TESSARO_CLIENT, args, input, Env());
  }
  // `tessaro WND=<client>` as a child process of the test.
  pid_t StartService(WindowHandle client) const {
    const pid_t pid = ::fork();
    // In the child: output goes to /dev/null, the runtime root is set, and the service runs with
    // the data copies as its working directory. _exit(127) leaves the forked copy without running
    // the test's destructors or atexit handlers.
    if (pid == 0) {
      const int devnull = ::open("/dev/null", O_RDWR);
      ::dup2(devnull, 1);
      ::dup2(devnull, 2);
      ::setenv("XDG_RUNTIME_DIR", runtimeRoot.path().c_str(), 1);
      if (::chdir(data.path().c_str()) != 0) _exit(127);
      const std::string arg = "WND=" + std::to_string(client);
      ::execl(TESSARO_PROGRAM, "tessaro", arg.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // The caller owns the child and has to reap it, for example with WaitExit.
    return pid;
  }
};

// Polls every 10 ms up to 500 times, about 5 s. It returns the exit code, or -1 if the child ended
// by a signal. Past the timeout it kills the child, reaps it so no zombie remains, and returns -2.
int WaitExit(pid_t pid) {
  int status = 0;
  for (int i = 0; i < 500; ++i) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return -2;
}

constexpr const char* kKnownReply =
    R"({"bank_code":"20050550","account":"1234567897","bic":"HASPDEHHXXX","iban":"DE39200505501234567897","result_code":"00"})";

TEST(ServiceProcess, ClientStartsTheServiceAndPrintsTheReply) {
  ServiceDir s;
  const auto r = s.Client({"20050550", "1234567897"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, std::string(kKnownReply) + "\n");
  // The service has ended with the client: its endpoint and marker are gone.
  std::error_code ec;
  // With the error_code form a missing runtime directory ends the loop at once instead of
  // throwing; rfind("wnd-", 0) is a starts-with test.
  for (const auto& entry : std::filesystem::directory_iterator(s.runtime, ec))
    EXPECT_EQ(entry.path().filename().string().rfind("wnd-", 0), std::string::npos) << entry.path();
}

TEST(ServiceProcess, RawRequestLengths) {
  ServiceDir s;
  // The request is 19 bytes (bank code, NUL, account), so 200 still gives the full reply. 9 bytes
  // carry only the bank code and its NUL, so the account and IBAN come back empty while the BIC is
  // found, and 0 leaves every field empty.
  const auto longer = s.Client({"--raw-length", "200", "20050550", "1234567897"});
  EXPECT_EQ(longer.out, std::string(kKnownReply) + "\n") << longer.err;
  const auto nine = s.Client({"--raw-length", "9", "20050550", "1234567897"});
  EXPECT_EQ(nine.exitCode, 0) << nine.err;
  EXPECT_NE(nine.out.find(R"("bank_code":"20050550","account":"","bic":"HASPDEHHXXX","iban":"")"), std::string::npos)
      << nine.out;
  const auto none = s.Client({"--raw-length", "0", "20050550", "1234567897"});
  EXPECT_NE(none.out.find(R"({"bank_code":"","account":"","bic":"","iban":"")"), std::string::npos) << none.out;
}

TEST(ServiceProcess, TenThousandRequestsAnsweredInOrder) {
  ServiceDir s;
  std::string input;
  // Accounts 1000000 to 1009999; each reply must start with its own account, which proves one
  // reply per request, in order.
  for (int i = 0; i < 10000; ++i) input += "20050550 " + std::to_string(1000000 + i) + "\n";
  const auto r = s.Client({"-"}, input);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const auto lines = r.lines();
  ASSERT_EQ(lines.size(), 10000u);
  for (int i = 0; i < 10000; i += 1) {
    const std::string expect = R"({"bank_code":"20050550","account":")" + std::to_string(1000000 + i) + "\"";
    ASSERT_EQ(lines[static_cast<std::size_t>(i)].rfind(expect, 0), 0u) << i << ": " << lines[static_cast<std::size_t>(i)];
  }
}

TEST(ServiceProcess, AServiceOutlivesItsClientAndASecondStartDoesNothing) {
  ServiceDir s;
  std::vector<BusMessage> got;
  // The handler returns 1 for every message and stores it; the service announces itself with one
  // message whose lparam is its own handle.
  auto client = BusEndpoint::Create(s.runtime, [&](const BusMessage& m) -> std::int64_t {
    got.push_back(m);
    return 1;
  });
  ASSERT_TRUE(client);
  const pid_t pid = s.StartService(client->handle());
  // Pumps for up to 200 × 50 ms, about 10 s, and stops as soon as the announcement arrives.
  for (int i = 0; i < 200 && got.empty(); ++i) client->Pump(50);
  ASSERT_EQ(got.size(), 1u);
  const auto service = static_cast<WindowHandle>(got[0].lparam);
  EXPECT_EQ(PublishedMainWindow(s.runtime), service);  // where a second start sends its ask

  // A second start of any kind ends at once and converts nothing.
  const std::string out = s.data / "out.csv";
  // A batch start with FILE_IN and FILE_OUT must exit with 0, write no output file and report the
  // running instance on stderr.
  const auto batch = RunProcess(TESSARO_PROGRAM, {"FILE_IN=" + testing::kExample, "FILE_OUT=" + out}, "", s.Env(),
                                s.data.path());
  EXPECT_EQ(batch.exitCode, 0);
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_NE(batch.err.find("another instance"), std::string::npos) << batch.err;
  EXPECT_EQ(RunProcess(TESSARO_PROGRAM, {"WND=5"}, "", s.Env(), s.data.path()).exitCode, 0);

  // The client goes away mid-run; requests still get answered, to nobody.
  client.reset();
  BusMessage request;
  request.kind = BusKind::kCopyData;
  // The explicit length keeps the embedded NUL and the account after it; built from the literal
  // alone, the string would end at the NUL.
  request.bytes = std::string("20050550\0" "1234567897", 19);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(SendWithoutEndpoint(s.runtime, service, request).result, 1);
  BusMessage close;
  close.number = kMsgClose;
  EXPECT_TRUE(SendWithoutEndpoint(s.runtime, service, close).ok());
  // After kMsgClose the service must leave on its own with exit code 0, not be killed by WaitExit.
  EXPECT_EQ(WaitExit(pid), 0);
}

TEST(ServiceProcess, AKeptServiceIsFoundByTheSameClientHandle) {
  ServiceDir s;
  // --keep leaves the service running after the client exits, and FindServiceFor finds it again by
  // the client handle 4242.
  const auto first = s.Client({"--handle", "4242", "--keep", "20050550", "1234567897"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const WindowHandle service = FindServiceFor(s.runtime, 4242);
  ASSERT_NE(service, 0u);
  // A new start would be refused by the running instance: the answer proves the reuse.
  const auto second = s.Client({"--handle", "4242", "10070000", "0123456600"});
  EXPECT_EQ(second.exitCode, 0) << second.err;
  EXPECT_NE(second.out.find("DE27100700000123456600"), std::string::npos) << second.out;
  BusMessage close;
  close.number = kMsgClose;
  EXPECT_TRUE(SendWithoutEndpoint(s.runtime, service, close).ok());
  // Waits up to 200 × 10 ms for the closed service to remove its endpoint.
  for (int i = 0; i < 200 && EndpointExists(s.runtime, service); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(EndpointExists(s.runtime, service));
}

TEST(ServiceProcess, ClientUsageAndMissingService) {
  ServiceDir s;
  // Exit code 2 for usage errors: an account missing, or a raw length that is not a number.
  EXPECT_EQ(s.Client({"20050550"}).exitCode, 2);
  EXPECT_EQ(s.Client({"--raw-length", "x", "1", "2"}).exitCode, 2);
  // A program path that does not exist: nothing announces itself within --wait-ms, and the client
  // exits with 1.
  const auto missing = RunProcess(TESSARO_CLIENT, {"--program", "/nonexistent/tessaro", "--wait-ms", "2000", "1", "2"},
                                  "", s.Env());
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("did not announce"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace tessaro
