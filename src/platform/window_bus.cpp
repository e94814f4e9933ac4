/*
 * Implements the window-message bus over Unix stream sockets in the per-user runtime directory:
 * each endpoint listens on a socket named after its handle, and a send connects, writes one frame
 * and waits for an answer frame. FrameReader reassembles frames, a fixed header plus copy-data
 * bytes, from a byte stream. An endpoint watches its listening socket and callers with epoll;
 * pumping serves callers and answers those that want it. Send keeps serving its own endpoint while
 * it waits, and posts made to the caller being served travel just ahead of its answer.
 */
#include "platform/window_bus.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include "platform/paths.hpp"

namespace tessaro {

namespace {

constexpr char kMagic[4] = {'T', 'S', 'W', 'M'};
constexpr std::size_t kMaxNameLength = 255;
// Accepted connections beyond this many callers are closed at once.
constexpr std::size_t kMaxCallers = 512;
constexpr const char* kMessageTableName = "messages";

void PutLe(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Reads `bytes` little-endian bytes, the counterpart of PutLe.
std::uint64_t GetLe(const char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  return v;
}

using Clock = std::chrono::steady_clock;

// Clamped to 0 once the deadline has passed, so poll never receives a negative timeout, which
// would mean waiting without limit.
int RemainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(left);
}

// The runtime directory exists, is a directory of this user and nobody else may enter it.
bool PrivateDirectory(const std::string& dir) {
  if (!EnsureDirectory(dir, 0700)) return false;
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
  // Group and other permission bits are removed, so a directory that is too open becomes private
  // rather than being refused.
  if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0) return false;
  return true;
}

bool FillAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  // The path and its terminating NUL must fit sun_path; a longer path is refused rather than cut.
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.data(), path.size());
  return true;
}

enum class ConnectOutcome { kConnected, kNoEndpoint, kInvalid, kTimeout };

// A non-blocking connection to the handle's endpoint.
ConnectOutcome Connect(const std::string& runtimeDir, WindowHandle handle, int timeoutMs, int& fdOut) {
  sockaddr_un addr{};
  // Handle 0 never names an endpoint.
  if (handle == 0 || !FillAddress(EndpointPath(runtimeDir, handle), addr)) return ConnectOutcome::kInvalid;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return ConnectOutcome::kInvalid;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) {
      fdOut = fd;
      return ConnectOutcome::kConnected;
    }
    const int err = errno;
    ::close(fd);
    // A full backlog: the receiver is busy and will take us shortly.
    if (err == EAGAIN && RemainingMs(deadline) > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    // EAGAIN after the deadline is a timeout; with a timeout of 0 a full backlog fails at the
    // first try.
    if (err == EAGAIN) return ConnectOutcome::kTimeout;
    // A missing socket file, or one that nobody listens on any more, counts as no endpoint.
    if (err == ENOENT || err == ECONNREFUSED || err == ENOTSOCK || err == ENOTDIR) return ConnectOutcome::kNoEndpoint;
    return ConnectOutcome::kInvalid;
  }
}

// Writes all of `frame`; false when the peer is gone or does not take it in time.
bool WriteAll(int fd, const std::string& frame, Clock::time_point deadline, bool& peerGone) {
  std::size_t done = 0;
  while (done < frame.size()) {
    // MSG_NOSIGNAL turns a vanished peer into an EPIPE error instead of a SIGPIPE.
    const ssize_t n = ::send(fd, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      const int left = RemainingMs(deadline);
      if (left == 0 || ::poll(&p, 1, left) <= 0) return false;
      continue;
    }
    // peerGone is set only when no byte of the frame was written, so the message certainly never
    // arrived and Send may try a fresh connection; a partly written frame is reported as a
    // timeout.
    peerGone = done == 0 && (errno == EPIPE || errno == ECONNRESET || errno == ENOTCONN);
    return false;
  }
  return true;
}

// One exchange on a connection: the frame out, its answer back. `ownFd` (or -1) is the sending
// endpoint's notify descriptor; `pumpOwn` handles what arrives there meanwhile. When the frame
// said that its sender listens here, `handleOwn` handles the frames posted to it that come
// before the answer; otherwise any frame but the answer breaks the exchange.
SendResult Exchange(int fd, const std::string& frame, int timeoutMs, int ownFd, const std::function<void()>& pumpOwn,
                    const std::function<void(const BusMessage&)>& handleOwn, bool& notDelivered) {
  notDelivered = false;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  bool peerGone = false;
  if (!WriteAll(fd, frame, deadline, peerGone)) {
    notDelivered = peerGone;
    return {peerGone ? SendStatus::kNoEndpoint : SendStatus::kTimeout, 0};
  }
  FrameReader reader;
  char buf[512];
  for (;;) {
    // With ownFd -1 only the first entry is polled.
    pollfd p[2] = {{fd, POLLIN, 0}, {ownFd, POLLIN, 0}};
    const int left = RemainingMs(deadline);
    const int n = ::poll(p, ownFd >= 0 ? 2 : 1, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return {SendStatus::kTimeout, 0};
    // Messages to our own endpoint are served while we wait, so a receiver that sends to us before
    // answering is not left waiting.
    if (ownFd >= 0 && (p[1].revents & POLLIN) != 0) pumpOwn();
    // POLLHUP and POLLERR also lead to recv, which then reports the hang-up as 0 or an error and
    // ends the exchange as broken.
    if ((p[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
    const ssize_t got = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (got <= 0) return {SendStatus::kBroken, 0};
    reader.Feed(buf, static_cast<std::size_t>(got));
    BusMessage answer;
    for (;;) {
      const FrameReader::Status status = reader.Next(answer);
      if (status == FrameReader::Status::kNeedMore) break;
      if (status == FrameReader::Status::kMalformed) return {SendStatus::kBroken, 0};
      if (answer.kind != BusKind::kAnswer) {
        // A frame that wants an answer on this connection, or any post when nobody listens here,
        // breaks the exchange.
        if (answer.answerWanted || !handleOwn) return {SendStatus::kBroken, 0};
        handleOwn(answer);
        continue;
      }
      // The answer must be the last bytes received; anything after it means the stream is out of
      // step, and a broken result is never cached by Send.
      if (reader.buffered() != 0) return {SendStatus::kBroken, 0};
      return {SendStatus::kHandled, answer.lparam};
    }
  }
}

// ASCII-only case folding; bytes outside A to Z compare as they are.
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

// ---- frames ----

namespace {

// Header: magic at 0, kind at 4, flags at 5, two zero bytes, sender at 8, number at 12, wparam at
// 16, lparam at 24, byte count at 32, then the copy-data bytes.
std::string EncodeFrameWithFlags(const BusMessage& message, std::uint8_t flags) {
  std::string out;
  out.reserve(kFrameHeaderSize + message.bytes.size());
  out.append(kMagic, 4);
  out.push_back(static_cast<char>(message.kind));
  // Answers always carry flags 0, which Next requires of them.
  out.push_back(static_cast<char>(message.kind == BusKind::kAnswer ? 0 : flags));
  out.append(2, '\0');
  PutLe(out, message.sender, 4);
  PutLe(out, message.number, 4);
  PutLe(out, static_cast<std::uint64_t>(message.wparam), 8);
  PutLe(out, static_cast<std::uint64_t>(message.lparam), 8);
  // Only copy-data frames carry bytes; other kinds send a count of 0 even when `bytes` is not
  // empty.
  const std::size_t count = message.kind == BusKind::kCopyData ? message.bytes.size() : 0;
  PutLe(out, count, 4);
  if (count > 0) out.append(message.bytes);
  return out;
}

}  // namespace

std::string EncodeFrame(const BusMessage& message) {
  // No-answer wins over sender-listens-here; a sender that wants an answer and does not listen
  // gets flags 0.
  const std::uint8_t flags =
      !message.answerWanted ? kFrameNoAnswer : (message.senderListensHere ? kFrameSenderListensHere : 0);
  return EncodeFrameWithFlags(message, flags);
}

void FrameReader::Feed(const void* data, std::size_t size) {
  if (malformed_ || size == 0) return;
  // Keep the buffer from growing with what has been taken already.
  if (start_ > 0 && start_ * 2 >= buffer_.size()) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  buffer_.append(static_cast<const char*>(data), size);
}

FrameReader::Status FrameReader::Next(BusMessage& out) {
  if (malformed_) return Status::kMalformed;
  const std::size_t have = buffer_.size() - start_;
  const char* p = buffer_.data() + start_;
  // Garbage is recognised as soon as its first bytes are there.
  if (std::memcmp(p, kMagic, have < 4 ? have : 4) != 0) {
    malformed_ = true;
    return Status::kMalformed;
  }
  if (have < kFrameHeaderSize) return Status::kNeedMore;
  const auto kind = static_cast<std::uint8_t>(p[4]);
  const std::uint64_t count = GetLe(p + 32, 4);
  const bool knownKind = kind == static_cast<std::uint8_t>(BusKind::kMessage) ||
                         kind == static_cast<std::uint8_t>(BusKind::kCopyData) ||
                         kind == static_cast<std::uint8_t>(BusKind::kAnswer);
  const auto flags = static_cast<std::uint8_t>(p[5]);
  const bool flagsValid = flags == 0 || ((flags == kFrameNoAnswer || flags == kFrameSenderListensHere) &&
                                         kind != static_cast<std::uint8_t>(BusKind::kAnswer));
  // The reserved bytes must be zero and only copy-data frames may carry bytes, at most
  // kMaxCopyDataBytes, which bounds what is buffered while a frame is still incomplete.
  if (!knownKind || !flagsValid || p[6] != 0 || p[7] != 0 || count > kMaxCopyDataBytes ||
      (kind != static_cast<std::uint8_t>(BusKind::kCopyData) && count != 0)) {
    malformed_ = true;
    return Status::kMalformed;
  }
  // A valid header whose bytes have not all arrived stays unconsumed until the next Feed.
  if (have < kFrameHeaderSize + count) return Status::kNeedMore;
  out.kind = static_cast<BusKind>(kind);
  out.sender = static_cast<WindowHandle>(GetLe(p + 8, 4));
  out.number = static_cast<std::uint32_t>(GetLe(p + 12, 4));
  out.wparam = static_cast<std::int64_t>(GetLe(p + 16, 8));
  out.lparam = static_cast<std::int64_t>(GetLe(p + 24, 8));
  out.bytes.assign(p + kFrameHeaderSize, static_cast<std::size_t>(count));
  // Flags 0 wants an answer with no listener; kFrameSenderListensHere wants an answer too.
  out.answerWanted = flags != kFrameNoAnswer;
  out.senderListensHere = flags == kFrameSenderListensHere;
  start_ += kFrameHeaderSize + static_cast<std::size_t>(count);
  // Resetting once everything is consumed keeps the buffer from growing between frames.
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
  return Status::kFrame;
}

// ---- names and handles ----

std::uint32_t RegisterWindowMessage(const std::string& runtimeDir, std::string_view name) {
  // Names of 1 to 255 bytes with no control characters; anything else gets 0.
  if (name.empty() || name.size() > kMaxNameLength) return 0;
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return 0;
  if (!PrivateDirectory(runtimeDir)) return 0;
  const std::string path = runtimeDir + "/" + kMessageTableName;
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return 0;
  std::uint32_t number = 0;
  // The exclusive flock covers reading and appending, so two processes registering at once cannot
  // take the same number or append one name twice.
  if (::flock(fd, LOCK_EX) == 0) {
    std::string table;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) table.append(buf, static_cast<std::size_t>(n));
    std::uint32_t index = 0;
    std::size_t pos = 0;
    bool found = false;
    // One name per line; a name's number is kFirstRegisteredMessage plus its line index, so
    // numbers stay stable while the file is only appended to. With lines A and B, looking up b
    // gives index 1.
    while (pos < table.size()) {
      std::size_t end = table.find('\n', pos);
      // A last line without a newline is still compared.
      if (end == std::string::npos) end = table.size();
      if (SameNameIgnoringCase(std::string_view(table).substr(pos, end - pos), name)) {
        found = true;
        break;
      }
      ++index;
      pos = end + 1;
    }
    const std::uint32_t capacity = kLastRegisteredMessage - kFirstRegisteredMessage + 1;
    if (found) {
      number = kFirstRegisteredMessage + index;
    } else if (index < capacity) {
      std::string line;
      // A last line without a newline gets one first, so the new name starts its own line.
      if (!table.empty() && table.back() != '\n') line.push_back('\n');
      line.append(name);
      line.push_back('\n');
      // After the read loop the file offset is at the end, so this write appends.
      if (::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()))
        number = kFirstRegisteredMessage + index;
    }
    ::flock(fd, LOCK_UN);
  }
  ::close(fd);
  // 0 on any failure, including a full number range or a lock that could not be taken.
  return number;
}

std::string EndpointPath(const std::string& runtimeDir, WindowHandle handle) {
  return runtimeDir + "/wnd-" + std::to_string(handle);
}

bool EndpointExists(const std::string& runtimeDir, WindowHandle handle) {
  int fd = -1;
  // A probe of at most 100 ms; the connection is closed at once, which the endpoint sees as a
  // caller hanging up and drops.
  if (Connect(runtimeDir, handle, 100, fd) != ConnectOutcome::kConnected) return false;
  ::close(fd);
  return true;
}

bool WriteHandleFile(const std::string& path, WindowHandle handle) {
  // Written under a temporary name that includes the process id and renamed over `path`, so a
  // reader sees either the old content or the whole new line.
  const std::string temp = path + ".new-" + std::to_string(::getpid());
  const std::string text = std::to_string(handle) + "\n";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  if (written && ::rename(temp.c_str(), path.c_str()) == 0) return true;
  ::unlink(temp.c_str());
  return false;
}

WindowHandle ReadHandleFile(const std::string& path) {
  char buf[16] = {};
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return 0;
  // At most 15 bytes are read; the zeroed buffer stays terminated.
  const ssize_t n = ::read(fd, buf, sizeof buf - 1);
  ::close(fd);
  if (n <= 0) return 0;
  std::uint64_t value = 0;
  // Digits up to the first newline; any other byte gives 0, and so does a value passing
  // 4294967295, e.g. 4294967296 fails on its last digit. An empty first line also gives 0.
  for (ssize_t i = 0; i < n && buf[i] != '\n'; ++i) {
    if (buf[i] < '0' || buf[i] > '9') return 0;
    value = value * 10 + static_cast<std::uint64_t>(buf[i] - '0');
    if (value > 0xFFFFFFFFu) return 0;
  }
  return static_cast<WindowHandle>(value);
}

const char* SendStatusName(SendStatus status) {
  switch (status) {
    case SendStatus::kHandled: return "handled";
    case SendStatus::kNoEndpoint: return "no such window";
    case SendStatus::kTimeout: return "no answer in time";
    case SendStatus::kBroken: return "connection broken";
    case SendStatus::kInvalid: return "invalid send";
  }
  return "?";
}

SendResult SendWithoutEndpoint(const std::string& runtimeDir, WindowHandle target, const BusMessage& message,
                               int timeoutMs) {
  // Refused before any connection is made.
  if (target == 0 || message.bytes.size() > kMaxCopyDataBytes) return {SendStatus::kInvalid, 0};
  int fd = -1;
  switch (Connect(runtimeDir, target, timeoutMs, fd)) {
    case ConnectOutcome::kConnected: break;
    case ConnectOutcome::kNoEndpoint: return {SendStatus::kNoEndpoint, 0};
    case ConnectOutcome::kTimeout: return {SendStatus::kTimeout, 0};
    case ConnectOutcome::kInvalid: return {SendStatus::kInvalid, 0};
  }
  bool notDelivered = false;
  // Without an endpoint nobody listens here for posts.
  const SendResult r = Exchange(fd, EncodeFrameWithFlags(message, 0), timeoutMs, -1, {}, {}, notDelivered);
  ::close(fd);
  // Each call uses its own connection, closed afterwards and never cached.
  return r;
}

// ---- endpoint ----

struct BusEndpoint::Incoming {
  int fd = -1;
  // One reader per caller, because a frame may arrive split across several reads.
  FrameReader reader;
  bool busy = false;    // a message of this caller is being handled
  bool parked = false;  // taken out of the wait set while busy
  std::string postedToCaller;  // goes out with the answer
};

std::unique_ptr<BusEndpoint> BusEndpoint::Create(const std::string& runtimeDir, Handler handler, WindowHandle handle) {
  if (!PrivateDirectory(runtimeDir)) return nullptr;
  std::unique_ptr<BusEndpoint> ep(new BusEndpoint());
  ep->runtimeDir_ = runtimeDir;
  ep->handler_ = std::move(handler);
  ep->listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  ep->pollFd_ = ::epoll_create1(EPOLL_CLOEXEC);
  if (ep->listenFd_ < 0 || ep->pollFd_ < 0) return nullptr;

  // Bind under a private name first and publish the listening socket under its handle with
  // link(), which never replaces an existing endpoint and makes the name appear only when
  // callers can already connect.
  std::random_device random;
  const std::string temp = runtimeDir + "/.new-" + std::to_string(::getpid()) + "-" + std::to_string(random());
  sockaddr_un longest{};
  sockaddr_un addr{};
  // The longest possible endpoint path, that of handle 4294967295, is checked up front, so any
  // handle chosen later fits sun_path.
  if (!FillAddress(EndpointPath(runtimeDir, 0xFFFFFFFFu), longest) || !FillAddress(temp, addr)) return nullptr;
  if (::bind(ep->listenFd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) return nullptr;
  if (::listen(ep->listenFd_, 128) != 0) {
    ::unlink(temp.c_str());
    return nullptr;
  }
  // Up to 64 random handles, with the top bit clear and never 0; a requested handle gets one
  // attempt, since EEXIST with handle != 0 ends the loop.
  for (int attempt = 0; attempt < 64 && ep->handle_ == 0; ++attempt) {
    WindowHandle candidate = handle;
    while (candidate == 0) candidate = static_cast<WindowHandle>(random() & 0x7FFFFFFFu);
    const std::string path = EndpointPath(runtimeDir, candidate);
    if (::link(temp.c_str(), path.c_str()) == 0) {
      ep->handle_ = candidate;
      ep->path_ = path;
    } else if (errno != EEXIST || handle != 0) {
      break;
    }
  }
  ::unlink(temp.c_str());
  // The private name is gone by now either way; the listening socket stays reachable only under
  // the handle's name.
  if (ep->handle_ == 0) return nullptr;
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.fd = ep->listenFd_;
  // A failure here returns nullptr, and the destructor then unlinks the published name and closes
  // the descriptors.
  if (::epoll_ctl(ep->pollFd_, EPOLL_CTL_ADD, ep->listenFd_, &ev) != 0) return nullptr;
  return ep;
}

BusEndpoint::~BusEndpoint() {
  // Removing the name first makes later connects report no endpoint.
  if (!path_.empty()) ::unlink(path_.c_str());
  for (auto& [fd, in] : incoming_) ::close(fd);
  for (auto& [h, fd] : outgoing_) ::close(fd);
  if (listenFd_ >= 0) ::close(listenFd_);
  if (pollFd_ >= 0) ::close(pollFd_);
}

void BusEndpoint::Accept(int& handled) {
  for (;;) {
    // Accepts until accept4 fails, because one epoll event may stand for several waiting
    // connections.
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    ucred cred{};
    socklen_t len = sizeof cred;
    // SO_PEERCRED gives the connecting process's uid; connections of other users, those beyond
    // kMaxCallers, and those epoll cannot take are closed at once.
    const bool sameUser = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid();
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = fd;
    if (!sameUser || incoming_.size() >= kMaxCallers || ::epoll_ctl(pollFd_, EPOLL_CTL_ADD, fd, &ev) != 0) {
      ::close(fd);
      continue;
    }
    auto in = std::make_unique<Incoming>();
    in->fd = fd;
    Incoming& added = *in;
    incoming_[fd] = std::move(in);
    // A sender may connect and post in one go while our own send to it waits for its answer;
    // what it posted first must be handled before that answer is taken, and this pump round
    // would otherwise only have accepted the connection.
    if (!ServeIncoming(added, handled)) Drop(fd);
  }
}

// Erasing destroys the Incoming, so no reference to it may be used after Drop.
void BusEndpoint::Drop(int fd) {
  ::epoll_ctl(pollFd_, EPOLL_CTL_DEL, fd, nullptr);
  ::close(fd);
  incoming_.erase(fd);
}

bool BusEndpoint::ServeIncoming(Incoming& in, int& handled) {
  char buf[8192];
  // One recv per wake-up; epoll is level-triggered, so bytes left unread are reported again.
  const ssize_t n = ::recv(in.fd, buf, sizeof buf, MSG_DONTWAIT);
  // EAGAIN or EINTR only means nothing to read now and keeps the connection; other errors drop it.
  if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  if (n == 0) return false;  // the caller hung up
  in.reader.Feed(buf, static_cast<std::size_t>(n));
  BusMessage message;
  for (;;) {
    const FrameReader::Status status = in.reader.Next(message);
    if (status == FrameReader::Status::kNeedMore) return true;
    // Garbage, or an answer nobody asked for: the stream cannot be trusted any more.
    if (status == FrameReader::Status::kMalformed || message.kind == BusKind::kAnswer) return false;
    in.busy = true;
    // serving_ is saved and restored because the handler may pump or send, which can serve other
    // callers nested inside this one. While it names this caller, a Post to the message's sender
    // is queued on this connection instead.
    const Serving outer = serving_;
    serving_ = message.senderListensHere ? Serving{&in, message.sender} : Serving{};
    const std::int64_t result = handler_ ? handler_(message) : 0;
    serving_ = outer;
    in.busy = false;
    // A caller parked by a nested pump while its message was handled goes back into the wait set.
    if (in.parked) {
      in.parked = false;
      epoll_event ev{};
      ev.events = EPOLLIN;
      ev.data.fd = in.fd;
      ::epoll_ctl(pollFd_, EPOLL_CTL_ADD, in.fd, &ev);
    }
    ++handled;
    // A post cannot carry kFrameSenderListensHere, so nothing was queued for its caller and no
    // answer goes out.
    if (!message.answerWanted) continue;
    BusMessage answer;
    answer.kind = BusKind::kAnswer;
    answer.sender = handle_;
    answer.lparam = result;
    // Posts the handler made to this caller go out in the same send just ahead of the answer, so
    // the caller's Exchange handles them before it sees the answer.
    std::string frames = std::move(in.postedToCaller);
    // Cleared explicitly, because the contents of a moved-from string are unspecified.
    in.postedToCaller.clear();
    frames += EncodeFrame(answer);
    // A caller that leaves its answers unread until its buffer is full is dropped rather
    // than waited for.
    if (::send(in.fd, frames.data(), frames.size(), MSG_NOSIGNAL | MSG_DONTWAIT) != static_cast<ssize_t>(frames.size()))
      return false;
  }
}

int BusEndpoint::PumpEvents(int timeoutMs, int waitFd, bool& waitFdReady) {
  epoll_event events[32];
  // At most 32 events per call; -1 on interruption, 0 on any other failure.
  const int n = ::epoll_wait(pollFd_, events, 32, timeoutMs);
  if (n < 0) return errno == EINTR ? -1 : 0;
  int handled = 0;
  for (int i = 0; i < n; ++i) {
    const int fd = events[i].data.fd;
    if (fd == listenFd_) {
      Accept(handled);
      continue;
    }
    // Pump passes -1, which no event carries.
    if (fd == waitFd) {
      waitFdReady = true;
      continue;
    }
    auto it = incoming_.find(fd);
    // A descriptor dropped since the wait, for instance by a nested pump, is skipped.
    if (it == incoming_.end()) continue;
    Incoming& in = *it->second;
    if (in.busy) {
      // Handled further up this call stack; its next bytes (or its hang-up, which epoll
      // would report even with no events asked for) wait until that is done.
      in.parked = true;
      ::epoll_ctl(pollFd_, EPOLL_CTL_DEL, fd, nullptr);
      continue;
    }
    if (!ServeIncoming(in, handled)) Drop(fd);
  }
  return handled;
}

int BusEndpoint::Pump(int timeoutMs) {
  bool unused = false;
  return PumpEvents(timeoutMs, -1, unused);
}

SendResult BusEndpoint::Send(WindowHandle target, const BusMessage& message, int timeoutMs) {
  if (target == 0 || message.bytes.size() > kMaxCopyDataBytes) return {SendStatus::kInvalid, 0};
  // The endpoint listens for posts only when the message's sender is its own handle; otherwise any
  // post arriving before the answer breaks the exchange.
  const bool listens = message.sender == handle_;
  // Send always asks for an answer, whatever message.answerWanted says.
  const std::string frame = EncodeFrameWithFlags(message, listens ? kFrameSenderListensHere : 0);
  // Pumps with timeout 0, only what is ready, nested inside this send.
  auto pumpOwn = [this] { Pump(0); };
  std::function<void(const BusMessage&)> handleOwn;
  if (listens)
    handleOwn = [this](const BusMessage& posted) {
      // Posted messages go straight to the handler; their results are discarded.
      if (handler_) handler_(posted);
    };
  // A connection in use is taken out of the cache, so that a send made while handling a
  // message meanwhile opens its own.
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = -1;
    bool cached = false;
    if (auto it = outgoing_.find(target); it != outgoing_.end()) {
      fd = it->second;
      outgoing_.erase(it);
      cached = true;
    } else {
      switch (Connect(runtimeDir_, target, timeoutMs, fd)) {
        case ConnectOutcome::kConnected: break;
        case ConnectOutcome::kNoEndpoint: return {SendStatus::kNoEndpoint, 0};
        case ConnectOutcome::kTimeout: return {SendStatus::kTimeout, 0};
        case ConnectOutcome::kInvalid: return {SendStatus::kInvalid, 0};
      }
    }
    bool notDelivered = false;
    // The epoll descriptor is readable whenever any of its watched descriptors is, so Exchange
    // wakes for our own incoming callers.
    const SendResult r = Exchange(fd, frame, timeoutMs, pollFd_, pumpOwn, handleOwn, notDelivered);
    // Kept only after a clean exchange and when no nested send has cached another connection to
    // the same target; otherwise closed.
    if (r.ok() && outgoing_.find(target) == outgoing_.end()) {
      outgoing_[target] = fd;
    } else {
      ::close(fd);
    }
    // A cached connection whose receiver has gone: the message never left, try a fresh one.
    if (cached && notDelivered) continue;
    return r;
  }
  // Reached only when both attempts used cached connections whose receiver had gone.
  return {SendStatus::kNoEndpoint, 0};
}

bool BusEndpoint::Post(WindowHandle target, const BusMessage& message) {
  if (target == 0 || message.kind == BusKind::kAnswer || message.bytes.size() > kMaxCopyDataBytes) return false;
  const std::string frame = EncodeFrameWithFlags(message, kFrameNoAnswer);
  // A post to the caller being served is appended to its answer rather than sent on a separate
  // connection.
  if (serving_.caller != nullptr && serving_.sender == target) {
    serving_.caller->postedToCaller += frame;
    return true;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = -1;
    const auto cachedIt = outgoing_.find(target);
    const bool cached = cachedIt != outgoing_.end();
    // A cached connection stays in the cache, since a post waits for no reply that a nested send
    // could interleave with.
    if (cached) {
      fd = cachedIt->second;
    } else {
      // No waiting for a receiver whose queue of callers is full.
      if (Connect(runtimeDir_, target, 0, fd) != ConnectOutcome::kConnected) return false;
      // A new connection is cached at once for later posts and sends.
      outgoing_[target] = fd;
    }
    ssize_t n;
    do {
      n = ::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    if (n == static_cast<ssize_t>(frame.size())) return true;
    // Nothing written because the receiver leaves its messages unread: this one is dropped and
    // the connection stays usable.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
    const bool receiverGone = n < 0 && (errno == EPIPE || errno == ECONNRESET || errno == ENOTCONN);
    // A part of a frame, or a broken connection, spoils the stream for good.
    outgoing_.erase(target);
    ::close(fd);
    // The kept connection led to a receiver that has gone since; another may have taken the
    // handle.
    if (!(cached && receiverGone)) return false;
  }
  // Both attempts used connections whose receiver had gone.
  return false;
}

}  // namespace tessaro
