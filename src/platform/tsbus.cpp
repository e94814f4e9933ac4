/*
 * Wraps the C++ window bus in the C interface of tsbus.h. The opaque tsbus_endpoint owns one
 * BusEndpoint whose handler closure turns each BusMessage into a tsbus_message for the C callback;
 * sends go through the endpoint, or through SendWithoutEndpoint when it is NULL. SendStatus values
 * map onto the TSBUS_ codes, and the 71-byte request and reply blocks are packed and unpacked here
 * at fixed offsets.
 */
#include "platform/tsbus.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/paths.hpp"
#include "platform/window_bus.hpp"

struct tsbus_endpoint {
  std::unique_ptr<tessaro::BusEndpoint> endpoint;
};

namespace {

int StatusCode(tessaro::SendStatus status) {
  switch (status) {
    case tessaro::SendStatus::kHandled: return TSBUS_OK;
    case tessaro::SendStatus::kNoEndpoint: return TSBUS_NO_WINDOW;
    case tessaro::SendStatus::kTimeout: return TSBUS_TIMEOUT;
    case tessaro::SendStatus::kBroken: return TSBUS_BROKEN;
    case tessaro::SendStatus::kInvalid: return TSBUS_INVALID;
  }
  // Reached only for a value outside the enumeration.
  return TSBUS_INVALID;
}

int Send(tsbus_endpoint* e, uint32_t target, const tessaro::BusMessage& m, int64_t* result, int timeoutMs) {
  // A timeout of 0 or less takes kDefaultSendTimeoutMs.
  const int timeout = timeoutMs > 0 ? timeoutMs : tessaro::kDefaultSendTimeoutMs;
  const tessaro::SendResult r = e != nullptr ? e->endpoint->Send(target, m, timeout)
                                             : tessaro::SendWithoutEndpoint(tessaro::RuntimeDirectory(), target, m, timeout);
  // Written whatever the status, with the value the send reported.
  if (result != nullptr) *result = r.result;
  return StatusCode(r.status);
}

void CopyField(char* out, std::size_t outSize, const char* block, std::size_t offset, std::size_t fieldSize) {
  const char* begin = block + offset;
  // Copies up to the first NUL inside the field, at most outSize - 1 bytes, and always terminates:
  // a full 9-byte field into a 9-byte output keeps 8 characters. outSize must be at least 1.
  const std::size_t n = std::min(static_cast<std::size_t>(std::find(begin, begin + fieldSize, '\0') - begin), outSize - 1);
  std::memcpy(out, begin, n);
  out[n] = '\0';
}

}  // namespace

extern "C" {

tsbus_endpoint* tsbus_open(uint32_t handle, tsbus_handler handler, void* user) {
  auto e = std::make_unique<tsbus_endpoint>();
  e->endpoint = tessaro::BusEndpoint::Create(
      tessaro::RuntimeDirectory(),
      [handler, user](const tessaro::BusMessage& m) -> std::int64_t {
        // A NULL handler answers every message with 0.
        if (handler == nullptr) return 0;
        tsbus_message c{};
        c.kind = m.kind == tessaro::BusKind::kCopyData ? TSBUS_COPYDATA : TSBUS_MESSAGE;
        c.sender = m.sender;
        c.number = m.number;
        c.wparam = m.wparam;
        c.lparam = m.lparam;
        // Points into the message's bytes, which exist only during this handler call.
        c.data = m.bytes.data();
        c.size = m.bytes.size();
        return handler(user, &c);
      },
      handle);
  // When the endpoint cannot be created the unique_ptr frees the wrapper and NULL is returned;
  // otherwise ownership passes to the caller, who ends it with tsbus_close.
  return e->endpoint ? e.release() : nullptr;
}

void tsbus_close(tsbus_endpoint* endpoint) { delete endpoint; }

uint32_t tsbus_handle(const tsbus_endpoint* endpoint) { return endpoint->endpoint->handle(); }

int tsbus_fd(const tsbus_endpoint* endpoint) { return endpoint->endpoint->notifyFd(); }

int tsbus_pump(tsbus_endpoint* endpoint, int timeout_ms) {
  // A negative count from Pump, an interrupted wait, is reported as nothing handled.
  const int n = endpoint->endpoint->Pump(timeout_ms);
  return n < 0 ? 0 : n;
}

uint32_t tsbus_register_message(const char* name) {
  return name == nullptr ? 0 : tessaro::RegisterWindowMessage(tessaro::RuntimeDirectory(), name);
}

int tsbus_send_message(tsbus_endpoint* endpoint, uint32_t target, uint32_t number, int64_t wparam, int64_t lparam,
                       int64_t* result, int timeout_ms) {
  tessaro::BusMessage m;
  m.kind = tessaro::BusKind::kMessage;
  // Without an endpoint the sender handle is 0, and the message goes out through
  // SendWithoutEndpoint.
  m.sender = endpoint != nullptr ? endpoint->endpoint->handle() : 0;
  m.number = number;
  m.wparam = wparam;
  m.lparam = lparam;
  return Send(endpoint, target, m, result, timeout_ms);
}

int tsbus_send_copydata(tsbus_endpoint* endpoint, uint32_t target, uint32_t type, const void* data, size_t size,
                        int64_t* result, int timeout_ms) {
  // Refused before anything is connected: too many bytes, or a NULL pointer with a non-zero size.
  if (size > tessaro::kMaxCopyDataBytes || (data == nullptr && size > 0)) return TSBUS_INVALID;
  tessaro::BusMessage m;
  m.kind = tessaro::BusKind::kCopyData;
  m.sender = endpoint != nullptr ? endpoint->endpoint->handle() : 0;
  m.number = type;
  if (size > 0) m.bytes.assign(static_cast<const char*>(data), size);
  return Send(endpoint, target, m, result, timeout_ms);
}

const char* tsbus_status_text(int status) {
  switch (status) {
    case TSBUS_OK: return "handled";
    case TSBUS_NO_WINDOW: return "no such window";
    case TSBUS_TIMEOUT: return "no answer in time";
    case TSBUS_BROKEN: return "connection broken";
    default: return "invalid send";
  }
}

void tsbus_request(char block[TSBUS_BLOCK_SIZE], const char* bank_code, const char* account) {
  std::memset(block, 0, TSBUS_BLOCK_SIZE);
  // The zeroed block keeps each field terminated: the bank code fills at most bytes 0 to 7 and
  // byte 8 stays zero; the account fills at most bytes 9 to 18.
  if (bank_code != nullptr) std::strncpy(block, bank_code, 8);
  if (account != nullptr) std::strncpy(block + 9, account, 10);
}

void tsbus_read_reply(const void* data, size_t size, tsbus_reply* reply) {
  char block[TSBUS_BLOCK_SIZE] = {};
  // A short reply is padded with zeros and a longer one cut at the block size, so every field read
  // below stays inside `block`.
  if (data != nullptr) std::memcpy(block, data, std::min<size_t>(size, TSBUS_BLOCK_SIZE));
  // Offsets and sizes: bank code 0 (9), account 9 (11), BIC 20 (12), IBAN 32 (36), result code 68
  // (3), which ends at byte 71.
  CopyField(reply->bank_code, sizeof reply->bank_code, block, 0, 9);
  CopyField(reply->account, sizeof reply->account, block, 9, 11);
  CopyField(reply->bic, sizeof reply->bic, block, 20, 12);
  CopyField(reply->iban, sizeof reply->iban, block, 32, 36);
  CopyField(reply->result_code, sizeof reply->result_code, block, 68, 3);
}

}  // extern "C"
