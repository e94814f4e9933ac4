// platform/window_bus: window messages between processes of one user, over Unix domain
// sockets in the runtime directory. Every receiving window owns an endpoint named after its
// 32-bit handle ("wnd-<decimal handle>"); a process sends either a registered message (number,
// wparam, lparam) or a copy-data message (sender handle, type number, bytes) to a handle, and
// the send returns when the receiver has handled the message, with the receiver's result.
//
// While a send waits for its answer, the sending endpoint keeps handling messages sent to it,
// as a window does: a service may answer a request by sending to the caller before the
// caller's own send of the request has returned.
//
// Protection: the runtime directory is mode 0700 and owned by the user, so no other user can
// reach an endpoint; an accepted peer of another uid is dropped as well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaro {

using WindowHandle = std::uint32_t;

// Message numbers below this one are fixed system messages; registered names get numbers
// from here to 0xFFFF.
inline constexpr std::uint32_t kFirstRegisteredMessage = 0xC000;
inline constexpr std::uint32_t kLastRegisteredMessage = 0xFFFF;
// The fixed message that asks a window to close.
inline constexpr std::uint32_t kMsgClose = 0x0010;
// The largest copy-data block a frame may carry.
inline constexpr std::size_t kMaxCopyDataBytes = 65536;
// A send that gets no answer within this time is abandoned.
inline constexpr int kDefaultSendTimeoutMs = 5000;

enum class BusKind : std::uint8_t {
  kMessage = 1,   // number, wparam, lparam
  kCopyData = 2,  // sender, type number (in `number`), bytes
  kAnswer = 3,    // the receiver's result for the message before it on this connection
};

struct BusMessage {
  BusKind kind = BusKind::kMessage;
  WindowHandle sender = 0;
  std::uint32_t number = 0;  // message number, or the copy-data type number
  std::int64_t wparam = 0;
  std::int64_t lparam = 0;   // for an answer: the result
  std::string bytes;         // copy-data only
  // False for a posted message (BusEndpoint::Post): the receiver handles it and sends no
  // answer, as nobody waits for one.
  bool answerWanted = true;
  // Set by BusEndpoint::Send when the message comes from the sending endpoint itself: while
  // that endpoint waits for the answer it also takes messages posted to it on the same
  // connection, so the receiver can hand its reply over together with the answer.
  bool senderListensHere = false;
};

// --- Frames ---------------------------------------------------------------------------------
// A frame is a 36-byte header followed by the copy-data bytes, all numbers little-endian:
//   0  4  magic "TSWM"        4  1  kind (BusKind)     5  1  flags     6  2  zero
//   8  4  sender handle      12  4  number            16  8  wparam
//  24  8  lparam             32  4  byte count (copy-data only, at most kMaxCopyDataBytes)
// Flags, on message and copy-data frames only and at most one of them: kFrameNoAnswer on a
// posted frame (no answer follows it), kFrameSenderListensHere when the sender takes posted
// frames for its handle on this connection until the answer.
inline constexpr std::size_t kFrameHeaderSize = 36;
inline constexpr std::uint8_t kFrameNoAnswer = 0x01;
inline constexpr std::uint8_t kFrameSenderListensHere = 0x02;

std::string EncodeFrame(const BusMessage& message);

// Cuts frames out of a byte stream as it arrives. Anything that is not a well-formed frame
// (wrong magic, unknown kind, an unknown flag or a flag on an answer, reserved bytes set, bytes
// on a message or an answer, a byte count over the limit) makes the stream malformed for good: the reader then yields nothing more, as
// there is no way to find the next frame boundary in garbage.
class FrameReader {
 public:
  enum class Status { kNeedMore, kFrame, kMalformed };
  void Feed(const void* data, std::size_t size);
  // The next complete frame into `out`.
  Status Next(BusMessage& out);
  bool malformed() const { return malformed_; }
  std::size_t buffered() const { return buffer_.size() - start_; }

 private:
  std::string buffer_;
  std::size_t start_ = 0;
  bool malformed_ = false;
};

// --- Names and handles ----------------------------------------------------------------------

// The number of a message name, the same for every process of the user that uses the same
// runtime directory: names are kept, one a line, in the file "messages" there (appended under
// an flock); the n-th name (from 0) has number kFirstRegisteredMessage + n. Names are matched
// without regard to ASCII letter case. 0 when the name is empty, too long (over 255 bytes),
// holds a control character, the table is full or the file cannot be used.
std::uint32_t RegisterWindowMessage(const std::string& runtimeDir, std::string_view name);

// The socket path of a handle's endpoint.
std::string EndpointPath(const std::string& runtimeDir, WindowHandle handle);
// True when an endpoint of that handle accepts connections now.
bool EndpointExists(const std::string& runtimeDir, WindowHandle handle);

// A small file that names a window by its handle (decimal, one line), so that another process
// can find it: written beside and renamed into place, so no reader sees half a number.
bool WriteHandleFile(const std::string& path, WindowHandle handle);
// The handle such a file names, 0 when it is missing or names none.
WindowHandle ReadHandleFile(const std::string& path);

// --- Sending ---------------------------------------------------------------------------------

enum class SendStatus {
  kHandled,     // the receiver handled the message; `result` is its answer
  kNoEndpoint,  // no endpoint of that handle exists (or it went away before taking the message)
  kTimeout,     // no answer in time; the connection is given up
  kBroken,      // the receiver closed or garbled the connection before answering
  kInvalid,     // handle 0, a copy-data block over kMaxCopyDataBytes, or an unusable directory
};
struct SendResult {
  SendStatus status = SendStatus::kInvalid;
  std::int64_t result = 0;
  bool ok() const { return status == SendStatus::kHandled; }
};
const char* SendStatusName(SendStatus status);

class BusEndpoint;

// Sends from a process without an endpoint of its own (nothing is handled while waiting).
SendResult SendWithoutEndpoint(const std::string& runtimeDir, WindowHandle target, const BusMessage& message,
                               int timeoutMs = kDefaultSendTimeoutMs);

// --- Receiving -------------------------------------------------------------------------------

// An endpoint: receives the messages sent to its handle and hands each to the handler, whose
// return value is the sender's result. Single-threaded: all calls on the thread that owns it.
class BusEndpoint {
 public:
  using Handler = std::function<std::int64_t(const BusMessage&)>;

  // Creates an endpoint in `runtimeDir` (made with mode 0700 when missing) under `handle`, or
  // under a fresh random handle when it is 0. Null when the directory is not usable, belongs
  // to another user, or the handle is taken.
  static std::unique_ptr<BusEndpoint> Create(const std::string& runtimeDir, Handler handler,
                                             WindowHandle handle = 0);
  ~BusEndpoint();
  BusEndpoint(const BusEndpoint&) = delete;
  BusEndpoint& operator=(const BusEndpoint&) = delete;

  WindowHandle handle() const { return handle_; }
  const std::string& runtimeDir() const { return runtimeDir_; }
  void SetHandler(Handler handler) { handler_ = std::move(handler); }

  // One descriptor that turns readable whenever something waits to be handled (a new caller,
  // a message): an event loop watches it (a QSocketNotifier, for instance) and then calls
  // Pump(0).
  int notifyFd() const { return pollFd_; }

  // Waits up to `timeoutMs` (-1: without limit; 0: not at all) for activity, then handles
  // what has arrived. Returns the number of messages handled, which is 0 when only a caller
  // connected or left; -1 when the wait was interrupted by a signal.
  int Pump(int timeoutMs);

  // Sends to `target` and returns when it has been handled (or failed); messages to this
  // endpoint are handled meanwhile. A message whose sender is this endpoint tells the
  // receiver so, and the receiver's posts to it may then come back with the answer.
  SendResult Send(WindowHandle target, const BusMessage& message, int timeoutMs = kDefaultSendTimeoutMs);

  // Delivers to `target` without waiting for it to be handled (the target handles it at its
  // next pump, in order with what this endpoint sent it before), for a sender that needs no
  // result: one write and no wait for the receiver to run. Never blocks: false when there is
  // no such endpoint or its connection is full because the target leaves its messages unread;
  // the message is then dropped. A message posted to a caller while its send to this endpoint
  // waits is handled by the caller before that send returns, as a synchronous send would be;
  // when the caller listens on its connection (see Send), the post goes out there in one write
  // with the answer.
  bool Post(WindowHandle target, const BusMessage& message);

  // For tests: the number of callers connected now.
  std::size_t connectionCount() const { return incoming_.size(); }

 private:
  struct Incoming;
  // The caller whose message the handler is working on, if it waits on its connection for
  // the answer and takes posts for `sender` there.
  struct Serving {
    Incoming* caller = nullptr;
    WindowHandle sender = 0;
  };
  BusEndpoint() = default;
  void Accept(int& handled);
  // Reads what the caller sent and handles complete frames; false when the caller is dropped.
  bool ServeIncoming(Incoming& in, int& handled);
  void Drop(int fd);
  int PumpEvents(int timeoutMs, int waitFd, bool& waitFdReady);
  SendResult SendOn(int fd, const std::string& frame, int timeoutMs);

  std::string runtimeDir_;
  std::string path_;
  WindowHandle handle_ = 0;
  Handler handler_;
  int listenFd_ = -1;
  int pollFd_ = -1;
  std::map<int, std::unique_ptr<Incoming>> incoming_;
  std::map<WindowHandle, int> outgoing_;  // open connections to other endpoints
  Serving serving_;
};

}  // namespace tessaro
