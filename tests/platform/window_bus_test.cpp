// The window-message bus: frames, registered names, endpoints and synchronous sends, and
// callers that misbehave. Every test has a runtime directory of its own.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>

#include "platform/window_bus.hpp"
#include "testing/process.hpp"

namespace tessaro {
namespace {

using testing::TempDir;

BusMessage CopyData(WindowHandle sender, std::uint32_t type, std::string bytes) {
  BusMessage m;
  m.kind = BusKind::kCopyData;
  m.sender = sender;
  m.number = type;
  m.bytes = std::move(bytes);
  return m;
}

BusMessage Message(std::uint32_t number, std::int64_t wparam, std::int64_t lparam) {
  BusMessage m;
  m.kind = BusKind::kMessage;
  m.number = number;
  m.wparam = wparam;
  m.lparam = lparam;
  return m;
}

// An endpoint served by a thread of its own, as a receiver in another process would be.
class EndpointThread {
 public:
  EndpointThread(const std::string& dir, BusEndpoint::Handler handler) {
    std::promise<WindowHandle> ready;
    auto future = ready.get_future();
    thread_ = std::thread([this, dir, handler, &ready] {
      auto ep = BusEndpoint::Create(dir, handler);
      endpoint_ = ep.get();
      ready.set_value(ep ? ep->handle() : 0);
      while (ep && !stop_) ep->Pump(10);
    });
    handle_ = future.get();
  }
  ~EndpointThread() {
    stop_ = true;
    thread_.join();
  }
  WindowHandle handle() const { return handle_; }
  // For the handler, which runs on the endpoint's thread.
  BusEndpoint* endpoint() const { return endpoint_; }

 private:
  std::thread thread_;
  BusEndpoint* endpoint_ = nullptr;
  std::atomic<bool> stop_{false};
  WindowHandle handle_ = 0;
};

// A raw connection to an endpoint, for callers that do not follow the protocol.
int RawConnect(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// A socket under an endpoint's name that takes connections into its queue and never serves
// them, as a hung receiver would.
int ListenWithoutAccepting(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

TEST(FrameReader, FramesSurviveAnySplitOfTheStream) {
  BusMessage msg = Message(0xC001, -5, 0x1122334455667788LL);
  msg.sender = 0x7FFFFFFF;
  msg.senderListensHere = true;
  BusMessage data = CopyData(42, 2, std::string("\0abc\xFF", 5));
  data.answerWanted = false;
  const std::string stream = EncodeFrame(msg) + EncodeFrame(data) + EncodeFrame(CopyData(1, 0, ""));
  for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{36}, stream.size()}) {
    FrameReader reader;
    std::vector<BusMessage> got;
    for (std::size_t i = 0; i < stream.size(); i += chunk) {
      reader.Feed(stream.data() + i, std::min(chunk, stream.size() - i));
      BusMessage m;
      while (reader.Next(m) == FrameReader::Status::kFrame) got.push_back(m);
    }
    ASSERT_EQ(got.size(), 3u) << "chunk " << chunk;
    EXPECT_EQ(got[0].kind, BusKind::kMessage);
    EXPECT_EQ(got[0].sender, 0x7FFFFFFFu);
    EXPECT_EQ(got[0].number, 0xC001u);
    EXPECT_EQ(got[0].wparam, -5);
    EXPECT_EQ(got[0].lparam, 0x1122334455667788LL);
    EXPECT_EQ(got[1].kind, BusKind::kCopyData);
    EXPECT_EQ(got[1].sender, 42u);
    EXPECT_EQ(got[1].number, 2u);
    EXPECT_EQ(got[1].bytes, std::string("\0abc\xFF", 5));
    EXPECT_TRUE(got[0].answerWanted);
    EXPECT_FALSE(got[1].answerWanted);
    EXPECT_TRUE(got[0].senderListensHere);
    EXPECT_FALSE(got[1].senderListensHere);
    EXPECT_EQ(got[2].bytes, "");
    EXPECT_EQ(reader.buffered(), 0u);
  }
}

TEST(FrameReader, MalformedStreamsYieldNothingMore) {
  const std::string good = EncodeFrame(CopyData(1, 2, "xyz"));
  auto with = [&](std::size_t at, char byte) {
    std::string f = good;
    f[at] = byte;
    return f;
  };
  std::string tooLong = good;
  tooLong[32] = 0x01;
  tooLong[34] = 0x01;  // 65537 bytes announced
  std::string bytesOnMessage = EncodeFrame(Message(7, 0, 0));
  bytesOnMessage[32] = 1;
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"garbage", "GET / HTTP/1.0\r\n\r\n"},
      {"wrong magic, short", "TSX"},
      {"unknown kind", with(4, 9)},
      {"kind zero", with(4, 0)},
      {"reserved byte set", with(6, 1)},
      {"unknown flag", with(5, 4)},
      {"both flags", with(5, kFrameNoAnswer | kFrameSenderListensHere)},
      {"no-answer flag on an answer", [] {
         BusMessage answer;
         answer.kind = BusKind::kAnswer;
         std::string f = EncodeFrame(answer);
         f[5] = static_cast<char>(kFrameNoAnswer);
         return f;
       }()},
      {"byte count over the limit", tooLong},
      {"bytes on a message", bytesOnMessage},
  };
  for (const auto& c : cases) {
    FrameReader reader;
    reader.Feed(c.bytes.data(), c.bytes.size());
    BusMessage m;
    EXPECT_EQ(reader.Next(m), FrameReader::Status::kMalformed) << c.what;
    reader.Feed(good.data(), good.size());
    EXPECT_EQ(reader.Next(m), FrameReader::Status::kMalformed) << c.what;
  }
  FrameReader partial;  // a true prefix is only incomplete
  partial.Feed(good.data(), 20);
  BusMessage m;
  EXPECT_EQ(partial.Next(m), FrameReader::Status::kNeedMore);
}

TEST(RegisteredMessages, OneNumberPerNameForEveryProcess) {
  TempDir dir;
  const std::string run = dir / "tessaro";
  const std::uint32_t a = RegisterWindowMessage(run, "TS_Get_Client_Handle");
  const std::uint32_t b = RegisterWindowMessage(run, "TS_Other");
  EXPECT_GE(a, kFirstRegisteredMessage);
  EXPECT_NE(a, b);
  EXPECT_EQ(RegisterWindowMessage(run, "ts_get_client_handle"), a);
  // Another process of the user gets the same numbers.
  const pid_t pid = ::fork();
  if (pid == 0) {
    const bool same = RegisterWindowMessage(run, "TS_Other") == b && RegisterWindowMessage(run, "TS_Third") == b + 1;
    _exit(same ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(RegisterWindowMessage(run, "TS_Third"), b + 1);
  for (const std::string& bad : {std::string(), std::string("a\nb"), std::string(256, 'x')})
    EXPECT_EQ(RegisterWindowMessage(run, bad), 0u);
}

TEST(BusEndpoint, LivesInAPrivateDirectoryUnderItsHandle) {
  TempDir dir;
  const std::string run = dir / "tessaro";
  ASSERT_EQ(::mkdir(run.c_str(), 0755), 0);  // made too open by someone: closed again
  auto ep = BusEndpoint::Create(run, nullptr);
  ASSERT_TRUE(ep);
  EXPECT_NE(ep->handle(), 0u);
  struct stat st {};
  ASSERT_EQ(::stat(run.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(EndpointExists(run, ep->handle()));
  // A chosen handle that is taken is refused; a free one is used.
  EXPECT_FALSE(BusEndpoint::Create(run, nullptr, ep->handle()));
  auto chosen = BusEndpoint::Create(run, nullptr, 4242);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->handle(), 4242u);
  const WindowHandle h = ep->handle();
  ep.reset();
  EXPECT_FALSE(EndpointExists(run, h));
  EXPECT_FALSE(BusEndpoint::Create(dir.Write("file", "x"), nullptr));
}

TEST(BusEndpoint, SendReturnsTheReceiversResultAfterItHandledTheMessage) {
  TempDir dir;
  std::mutex mutex;
  std::vector<BusMessage> seen;
  EndpointThread receiver(dir.path(), [&](const BusMessage& m) -> std::int64_t {
    std::lock_guard lock(mutex);
    seen.push_back(m);
    return m.kind == BusKind::kCopyData ? static_cast<std::int64_t>(m.bytes.size()) : m.wparam + m.lparam;
  });
  ASSERT_NE(receiver.handle(), 0u);
  auto sender = BusEndpoint::Create(dir.path(), nullptr);
  ASSERT_TRUE(sender);
  for (int i = 0; i < 3; ++i) {  // the connection is kept and reused
    const SendResult r = sender->Send(receiver.handle(), CopyData(sender->handle(), 1, std::string(71, 'a')));
    EXPECT_EQ(r.status, SendStatus::kHandled);
    EXPECT_EQ(r.result, 71);
    std::lock_guard lock(mutex);
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(i + 1));  // handled before the send returned
  }
  EXPECT_EQ(SendWithoutEndpoint(dir.path(), receiver.handle(), Message(0x10, 3, 4)).result, 7);
  std::lock_guard lock(mutex);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].sender, sender->handle());
  EXPECT_EQ(seen[0].number, 1u);
  EXPECT_EQ(seen[3].kind, BusKind::kMessage);
}

TEST(BusEndpoint, CleanErrorsForMissingAndInvalidTargets) {
  TempDir dir;
  auto sender = BusEndpoint::Create(dir.path(), nullptr);
  ASSERT_TRUE(sender);
  EXPECT_EQ(sender->Send(12345, Message(1, 0, 0)).status, SendStatus::kNoEndpoint);
  EXPECT_EQ(SendWithoutEndpoint(dir.path(), 12345, Message(1, 0, 0)).status, SendStatus::kNoEndpoint);
  EXPECT_EQ(sender->Send(0, Message(1, 0, 0)).status, SendStatus::kInvalid);
  EXPECT_EQ(sender->Send(sender->handle(), CopyData(0, 0, std::string(kMaxCopyDataBytes + 1, 'x'))).status,
            SendStatus::kInvalid);

  // A receiver that goes away between two sends over the kept connection.
  WindowHandle gone = 0;
  {
    EndpointThread receiver(dir.path(), [](const BusMessage&) -> std::int64_t { return 1; });
    gone = receiver.handle();
    EXPECT_TRUE(sender->Send(gone, Message(1, 0, 0)).ok());
  }
  EXPECT_EQ(sender->Send(gone, Message(1, 0, 0)).status, SendStatus::kNoEndpoint);

  // A socket under a handle's name that takes the message but never answers.
  const int silent = ListenWithoutAccepting(EndpointPath(dir.path(), 777));
  ASSERT_GE(silent, 0);
  EXPECT_EQ(sender->Send(777, Message(1, 0, 0), 100).status, SendStatus::kTimeout);
  ::close(silent);
}

TEST(BusEndpoint, PostedMessagesAreHandledInOrderAndNeverAnswered) {
  TempDir dir;
  std::mutex mutex;
  std::vector<std::int64_t> seen;
  EndpointThread receiver(dir.path(), [&](const BusMessage& m) -> std::int64_t {
    std::lock_guard lock(mutex);
    seen.push_back(m.wparam);
    return m.wparam;
  });
  auto sender = BusEndpoint::Create(dir.path(), nullptr);
  ASSERT_TRUE(sender);
  // Posts and sends share the kept connection: an answer to a post would be taken as the
  // send's answer.
  EXPECT_TRUE(sender->Post(receiver.handle(), Message(1, 1, 0)));
  EXPECT_TRUE(sender->Post(receiver.handle(), Message(1, 2, 0)));
  EXPECT_EQ(sender->Send(receiver.handle(), Message(1, 3, 0)).result, 3);
  EXPECT_TRUE(sender->Post(receiver.handle(), Message(1, 4, 0)));
  EXPECT_EQ(sender->Send(receiver.handle(), Message(1, 5, 0)).result, 5);
  {
    std::lock_guard lock(mutex);
    EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
  }
  EXPECT_FALSE(sender->Post(12345, Message(1, 0, 0)));
  EXPECT_FALSE(sender->Post(0, Message(1, 0, 0)));
}

TEST(BusEndpoint, APostToAReceiverThatNeverReadsFailsAtOnce) {
  TempDir dir;
  const int deaf = ListenWithoutAccepting(EndpointPath(dir.path(), 778));
  ASSERT_GE(deaf, 0);
  auto sender = BusEndpoint::Create(dir.path(), nullptr);
  ASSERT_TRUE(sender);
  // Far more than any socket buffer takes: a post that waited for room would hang here.
  int taken = 0;
  while (taken < 1000 && sender->Post(778, CopyData(0, 2, std::string(kMaxCopyDataBytes, 'r')))) ++taken;
  EXPECT_GT(taken, 0);
  EXPECT_LT(taken, 1000);
  ::close(deaf);
}

TEST(BusEndpoint, AReplyToTheWaitingCallerArrivesBeforeItsSendReturns) {
  // The receiver answers a request by sending or posting to the caller first, as the service
  // does: from another endpoint, over a connection of its own, or from the receiving endpoint
  // itself, which hands the post over with the answer. The first reply over a connection of
  // its own opens it, and the caller sees it only while it waits; then the caller's endpoint
  // goes away and another one takes its handle, so the kept connection leads nowhere.
  enum class Way { kSend, kPost, kPostFromReceiver };
  TempDir dir;
  const std::string run = dir.path();
  for (const Way way : {Way::kSend, Way::kPost, Way::kPostFromReceiver}) {
    const int w = static_cast<int>(way);
    std::atomic<EndpointThread*> self{nullptr};
    std::atomic<WindowHandle> elsewhere{0};  // requests "elsewhere" are answered to this window
    EndpointThread service(run, [run, way, &self, &elsewhere](const BusMessage& m) -> std::int64_t {
      static thread_local std::unique_ptr<BusEndpoint> other;
      if (!other) other = BusEndpoint::Create(run, nullptr);
      BusEndpoint& from = way == Way::kPostFromReceiver ? *self.load()->endpoint() : *other;
      const BusMessage reply = CopyData(from.handle(), 2, "reply to " + m.bytes);
      const WindowHandle to = m.bytes == "elsewhere" ? elsewhere.load() : m.sender;
      return (way == Way::kSend ? from.Send(to, reply).ok() : from.Post(to, reply)) ? 1 : 0;
    });
    self = &service;
    const WindowHandle clientHandle = 4711 + static_cast<WindowHandle>(w);
    std::vector<std::string> replies;
    auto record = [&replies](const BusMessage& m) -> std::int64_t {
      replies.push_back(m.bytes);
      return 1;
    };
    for (int generation = 0; generation < 2; ++generation) {
      replies.clear();
      auto client = BusEndpoint::Create(run, record, clientHandle);
      ASSERT_TRUE(client);
      for (const std::string req : {"one", "two", "three"}) {
        const SendResult r = client->Send(service.handle(), CopyData(clientHandle, 1, req));
        EXPECT_EQ(r.result, 1) << w << generation << req;
        ASSERT_FALSE(replies.empty()) << w << generation << req;
        EXPECT_EQ(replies.back(), "reply to " + req);
      }
      EXPECT_EQ(replies.size(), 3u);
    }
    if (way == Way::kSend) continue;
    // A post to another window than the caller's, and a request made in the name of another
    // window: either way the post goes to that window, not back over the caller's connection.
    auto caller = BusEndpoint::Create(run, record);
    std::vector<std::string> atWindow;
    auto window = BusEndpoint::Create(run, [&atWindow](const BusMessage& m) -> std::int64_t {
      atWindow.push_back(m.bytes);
      return 1;
    });
    ASSERT_TRUE(caller && window);
    elsewhere = window->handle();
    for (const WindowHandle sender : {caller->handle(), window->handle()}) {
      replies.clear();
      atWindow.clear();
      const std::string req = sender == window->handle() ? "in its name" : "elsewhere";
      EXPECT_EQ(caller->Send(service.handle(), CopyData(sender, 1, req)).result, 1) << w << req;
      EXPECT_TRUE(replies.empty()) << w << req;
      for (int i = 0; i < 100 && atWindow.empty(); ++i) window->Pump(50);
      EXPECT_EQ(atWindow, std::vector<std::string>{"reply to " + req}) << w;
    }
  }
}

TEST(BusEndpoint, FramesOfACallerWaitWhileItsMessageIsStillBeingHandled) {
  // The receiver's handler sends elsewhere (and so handles other callers meanwhile); the next
  // frame of the same caller, already there, must wait for the answer to the first.
  TempDir dir;
  const std::string run = dir.path();
  EndpointThread slow(run, [](const BusMessage&) -> std::int64_t {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    return 1;
  });
  const WindowHandle slowHandle = slow.handle();
  std::vector<std::int64_t> order;
  EndpointThread receiver(run, [&order, run, slowHandle](const BusMessage& m) -> std::int64_t {
    static thread_local std::unique_ptr<BusEndpoint> own;
    if (!own) own = BusEndpoint::Create(run, nullptr);
    order.push_back(m.wparam);
    if (m.wparam == 1) own->Send(slowHandle, Message(1, 0, 0));
    order.push_back(-m.wparam);
    return m.wparam * 10;
  });
  const int fd = RawConnect(EndpointPath(run, receiver.handle()));
  ASSERT_GE(fd, 0);
  const std::string two = EncodeFrame(Message(5, 1, 0)) + EncodeFrame(Message(5, 2, 0));
  ASSERT_EQ(::send(fd, two.data(), two.size(), MSG_NOSIGNAL), static_cast<ssize_t>(two.size()));
  FrameReader reader;
  std::vector<std::int64_t> answers;
  char buf[256];
  while (answers.size() < 2) {
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    ASSERT_GT(n, 0);
    reader.Feed(buf, static_cast<std::size_t>(n));
    BusMessage m;
    while (reader.Next(m) == FrameReader::Status::kFrame) answers.push_back(m.lparam);
  }
  ::close(fd);
  EXPECT_EQ(answers, (std::vector<std::int64_t>{10, 20}));
  EXPECT_EQ(order, (std::vector<std::int64_t>{1, -1, 2, -2}));
}

TEST(BusEndpoint, MisbehavingCallersAreDroppedWithoutBlockingOthers) {
  TempDir dir;
  std::atomic<int> handled{0};
  EndpointThread receiver(dir.path(), [&](const BusMessage&) -> std::int64_t { return ++handled; });
  const std::string path = EndpointPath(dir.path(), receiver.handle());

  const int silent = RawConnect(path);  // connects and sends nothing
  const int partial = RawConnect(path);  // half a frame, then nothing
  const int garbage = RawConnect(path);
  const int deaf = RawConnect(path);  // sends and sends, never reads its answers
  ASSERT_GE(silent, 0);
  ASSERT_GE(partial, 0);
  ASSERT_GE(garbage, 0);
  ASSERT_GE(deaf, 0);
  const std::string frame = EncodeFrame(Message(1, 0, 0));
  ASSERT_EQ(::send(partial, frame.data(), 10, MSG_NOSIGNAL), 10);
  ASSERT_GT(::send(garbage, "\x00\x01garbage", 9, MSG_NOSIGNAL), 0);
  std::string flood;
  for (int i = 0; i < 2000; ++i) flood += frame;
  std::thread deafWriter([&] {
    // Blocks once the receiver stops reading; ends when the receiver drops the connection.
    for (int i = 0; i < 50; ++i)
      if (::send(deaf, flood.data(), flood.size(), MSG_NOSIGNAL) < 0) break;
  });

  auto good = BusEndpoint::Create(dir.path(), nullptr);
  ASSERT_TRUE(good);
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(good->Send(receiver.handle(), Message(1, 0, 0), 2000).ok()) << i;
  deafWriter.join();
  // The garbage connection was closed by the receiver: reading it ends.
  char byte;
  EXPECT_EQ(::recv(garbage, &byte, 1, 0), 0);
  EXPECT_TRUE(good->Send(receiver.handle(), Message(1, 0, 0), 2000).ok());
  for (int fd : {silent, partial, garbage, deaf}) ::close(fd);
}

TEST(BusEndpoint, AnotherUserCannotConnect) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  TempDir dir;
  const std::string run = dir / "tessaro";
  auto ep = BusEndpoint::Create(run, [](const BusMessage&) -> std::int64_t { return 1; });
  ASSERT_TRUE(ep);
  const std::string path = EndpointPath(run, ep->handle());
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(2);
    _exit(RawConnect(path) < 0 ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "another user reached the endpoint";
}

}  // namespace
}  // namespace tessaro
