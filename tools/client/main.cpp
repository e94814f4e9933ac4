// tessaro-client: an example calling program of the derivation service, and its test tool.
// It opens its own window endpoint, starts `tessaro WND=<its handle>` in the data directory
// (or finds the service that already serves its handle), waits for TS_Get_Client_Handle,
// sends one 71-byte request per BANKCODE ACCOUNT and prints each reply as one JSON object.
// The bus is used only through the C interface of platform/tsbus.h, as any calling program
// would use it.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/service_host.hpp"
#include "cli/json.hpp"
#include "platform/paths.hpp"
#include "platform/tsbus.h"
#include "support/cp1252.hpp"

namespace {

constexpr const char* kUsage =
    "usage: tessaro-client [--data DIR] [--raw-length N] [--program PATH] [--handle N] [--keep]\n"
    "                      [--wait-ms MS] (BANKCODE ACCOUNT | -)\n";

struct Options {
  std::string dataDir = ".";
  std::string program;       // the service program; empty: tessaro beside this tool, else PATH
  long rawLength = -1;       // -1: the 71-byte block
  std::uint32_t handle = 0;  // 0: a fresh one
  bool keep = false;         // leave a started service running
  int waitMs = 10000;        // for the service's announcement
  std::vector<std::pair<std::string, std::string>> requests;
  bool fromStdin = false;
};

struct ClientState {
  std::uint32_t announceNumber = 0;
  std::uint32_t service = 0;
  bool replied = false;
  std::string reply;
};

std::int64_t OnMessage(void* user, const tsbus_message* m) {
  auto* st = static_cast<ClientState*>(user);
  if (m->kind == TSBUS_MESSAGE && m->number == st->announceNumber && m->wparam == 0) {
    st->service = static_cast<std::uint32_t>(m->lparam);
    return 1;
  }
  if (m->kind == TSBUS_COPYDATA && m->number == TSBUS_REPLY_TYPE) {
    st->reply.assign(static_cast<const char*>(m->data), m->size);
    st->replied = true;
    return 1;
  }
  return 0;
}

bool ParseNumber(const char* text, long max, long& out) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || v < 0 || v > max) return false;
  out = v;
  return true;
}

int ParseArgs(int argc, char** argv, Options& o) {
  std::vector<std::string> rest;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "tessaro-client: %s needs a value\n", name);
        return nullptr;
      }
      return argv[++i];
    };
    long n = 0;
    if (a == "--data") {
      const char* v = value("--data");
      if (v == nullptr) return 2;
      o.dataDir = v;
    } else if (a == "--program") {
      const char* v = value("--program");
      if (v == nullptr) return 2;
      o.program = v;
    } else if (a == "--raw-length" || a == "--handle" || a == "--wait-ms") {
      const char* v = value(a.c_str());
      const long max = a == "--raw-length" ? static_cast<long>(65536) : (a == "--handle" ? 0x7FFFFFFFL : 600000L);
      if (v == nullptr || !ParseNumber(v, max, n)) {
        std::fprintf(stderr, "tessaro-client: %s needs a number up to %ld\n", a.c_str(), max);
        return 2;
      }
      if (a == "--raw-length") o.rawLength = n;
      else if (a == "--handle") o.handle = static_cast<std::uint32_t>(n);
      else o.waitMs = static_cast<int>(n);
    } else if (a == "--keep") {
      o.keep = true;
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      std::fprintf(stderr, "tessaro-client: unknown option %s\n%s", a.c_str(), kUsage);
      return 2;
    } else {
      rest.push_back(a);
    }
  }
  if (rest.size() == 1 && rest[0] == "-") {
    o.fromStdin = true;
  } else if (rest.size() == 2) {
    o.requests.emplace_back(rest[0], rest[1]);
  } else {
    std::fputs(kUsage, stderr);
    return 2;
  }
  return 0;
}

// The service program: the option, else tessaro beside this executable, else from PATH.
std::string ServiceProgram(const Options& o) {
  // The service starts in the data directory: a relative path must not change its meaning.
  if (!o.program.empty()) {
    if (o.program.find('/') == std::string::npos) return o.program;
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(o.program, ec);
    return ec ? o.program : absolute.string();
  }
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    std::string dir(self, static_cast<std::size_t>(n));
    dir.erase(dir.find_last_of('/') + 1);
    for (const char* candidate : {"tessaro", "../src/tessaro"}) {
      const std::string path = dir + candidate;
      if (::access(path.c_str(), X_OK) == 0) return path;
    }
  }
  return "tessaro";
}

pid_t StartService(const std::string& program, const std::string& dir, std::uint32_t handle, bool keep) {
  const std::string arg = "WND=" + std::to_string(handle);
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  if (::chdir(dir.c_str()) != 0) _exit(127);
  // The service never reads our input nor writes into our output.
  const int devnull = ::open("/dev/null", O_RDWR);
  if (devnull >= 0) {
    ::dup2(devnull, 0);
    ::dup2(devnull, 1);
    // A service that outlives us must not hold our caller's error stream open.
    if (keep) ::dup2(devnull, 2);
  }
  ::execlp(program.c_str(), program.c_str(), arg.c_str(), static_cast<char*>(nullptr));
  _exit(127);
}

// UTF-8 from the terminal to the core's code page; false for a character it does not have.
bool ToCp1252(const std::string& utf8, std::string& out) { return tessaro::Utf8ToCp1252(utf8, out); }

std::string RequestBytes(const Options& o, const std::string& bank, const std::string& account) {
  char block[TSBUS_BLOCK_SIZE];
  tsbus_request(block, bank.c_str(), account.c_str());
  std::string bytes(block, sizeof block);
  // A raw length cuts the block or pads it with bytes that the service must not read.
  if (o.rawLength >= 0) bytes.resize(static_cast<std::size_t>(o.rawLength), 'X');
  return bytes;
}

std::string ReplyJson(const std::string& reply) {
  tsbus_reply r;
  tsbus_read_reply(reply.data(), reply.size(), &r);
  tessaro::cli::JsonObject json;
  json.Text("bank_code", r.bank_code).Text("account", r.account).Text("bic", r.bic).Text("iban", r.iban)
      .Text("result_code", r.result_code);
  return json.str();
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (const int rc = ParseArgs(argc, argv, o); rc != 0) return rc;
  ::signal(SIGPIPE, SIG_IGN);

  ClientState st;
  st.announceNumber = tsbus_register_message("TS_Get_Client_Handle");
  tsbus_endpoint* ep = tsbus_open(o.handle, OnMessage, &st);
  if (st.announceNumber == 0 || ep == nullptr) {
    std::fprintf(stderr, "tessaro-client: cannot open a window endpoint in %s\n", tessaro::RuntimeDirectory().c_str());
    return 1;
  }
  const std::uint32_t own = tsbus_handle(ep);

  // A service that already serves this handle (an earlier run with --handle and --keep).
  pid_t child = -1;
  st.service = tessaro::FindServiceFor(tessaro::RuntimeDirectory(), own);
  if (st.service == 0) {
    child = StartService(ServiceProgram(o), o.dataDir, own, o.keep);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(o.waitMs);
    int status = 0;
    while (st.service == 0 && std::chrono::steady_clock::now() < deadline) {
      tsbus_pump(ep, 50);
      if (st.service == 0 && child > 0 && ::waitpid(child, &status, WNOHANG) == child) {
        child = -1;
        break;
      }
    }
    if (st.service == 0) {
      std::fprintf(stderr, "tessaro-client: the service did not announce itself (TS_Get_Client_Handle)\n");
      if (child > 0) {
        ::kill(child, SIGTERM);
        ::waitpid(child, &status, 0);
      }
      tsbus_close(ep);
      return 1;
    }
  }

  int exitCode = 0;
  std::string out;
  auto ask = [&](const std::string& bankUtf8, const std::string& accountUtf8) {
    std::string bank, account;
    if (!ToCp1252(bankUtf8, bank) || !ToCp1252(accountUtf8, account)) {
      std::fprintf(stderr, "tessaro-client: a character outside code page 1252 in \"%s %s\"\n", bankUtf8.c_str(),
                   accountUtf8.c_str());
      exitCode = 1;
      return true;
    }
    const std::string bytes = RequestBytes(o, bank, account);
    st.replied = false;
    const int status = tsbus_send_copydata(ep, st.service, 1, bytes.data(), bytes.size(), nullptr, 0);
    if (status != TSBUS_OK || !st.replied) {
      std::fprintf(stderr, "tessaro-client: request \"%s %s\": %s\n", bankUtf8.c_str(), accountUtf8.c_str(),
                   status != TSBUS_OK ? tsbus_status_text(status) : "no reply from the service");
      exitCode = 1;
      return status == TSBUS_OK;  // a service that is gone answers nothing more
    }
    out += ReplyJson(st.reply);
    out += '\n';
    if (out.size() > 1 << 16) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
    return true;
  };

  if (o.fromStdin) {
    std::string line;
    while (std::getline(std::cin, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::size_t b0 = line.find_first_not_of(" \t");
      if (b0 == std::string::npos) continue;
      const std::size_t b1 = line.find_first_of(" \t", b0);
      const std::string bank = line.substr(b0, b1 == std::string::npos ? std::string::npos : b1 - b0);
      std::string account;
      if (b1 != std::string::npos) {
        const std::size_t a0 = line.find_first_not_of(" \t", b1);
        if (a0 != std::string::npos) account = line.substr(a0, line.find_first_of(" \t", a0) - a0);
      }
      if (!ask(bank, account)) break;
    }
  } else {
    for (const auto& [bank, account] : o.requests) ask(bank, account);
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);

  if (child > 0 && !o.keep) {
    tsbus_send_message(ep, st.service, TSBUS_CLOSE_MESSAGE, 0, 0, nullptr, 0);
    int status = 0;
    ::waitpid(child, &status, 0);
  }
  tsbus_close(ep);
  return exitCode;
}
