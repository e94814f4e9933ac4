// app/copydata_service: the derivation service for a calling program. A request is a copy-data
// block whose first 71 bytes carry a bank code (bytes 0 to 8) and an account (bytes 9 to 19),
// each ended by a zero byte; the reply is the same block with the BIC (from byte 20), the IBAN
// (from byte 32) and the two-character result code (from byte 68) written in as zero-ended
// texts, sent back as copy-data of type 2 and length 71. No window is needed here: the main
// window and the headless service host both answer through these functions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "derive/derive.hpp"
#include "platform/window_bus.hpp"

namespace tessaro {

inline constexpr std::size_t kServiceBlockSize = 71;
inline constexpr std::uint32_t kServiceReplyType = 2;
// The registered message by which the service tells the calling program its window handle
// (first parameter 0, second the handle).
inline constexpr std::string_view kClientHandleMessageName = "TS_Get_Client_Handle";

// Field places of the block.
inline constexpr std::size_t kBlockBankCode = 0, kBlockBankCodeSize = 9;
inline constexpr std::size_t kBlockAccount = 9, kBlockAccountSize = 11;
inline constexpr std::size_t kBlockBic = 20, kBlockBicSize = 12;
inline constexpr std::size_t kBlockIban = 32, kBlockIbanSize = 36;
inline constexpr std::size_t kBlockResultCode = 68, kBlockResultCodeSize = 3;

using ServiceBlock = std::array<char, kServiceBlockSize>;

struct ServiceRequest {
  std::string bankCode;  // at most 8 characters
  std::string account;   // at most 10 characters
};

// The first 71 bytes of what was received; a shorter request leaves the rest zero.
ServiceBlock ServiceBlockFrom(std::string_view received);
// Bank code and account, each up to its first zero byte and never beyond its own field, so a
// request without zero bytes cannot run into the next field or past the block.
ServiceRequest ReadServiceRequest(const ServiceBlock& block);
// Writes BIC, IBAN and result code of `result` into the block. The IBAN stays empty whenever
// the derivation forbids one (NoIban, AccountInvalid, BankUnknown); bytes after each text's
// zero byte keep what was received.
void WriteServiceReply(ServiceBlock& block, const DerivationResult& result);
// The whole answer to one request: the home country from the request's bank code, the
// derivation, the reply block.
ServiceBlock AnswerServiceRequest(DeriveContext& ctx, std::string_view received);

// One service window's state while it answers a calling program.
struct ServiceSession {
  DeriveContext* derive = nullptr;
  BusEndpoint* endpoint = nullptr;  // the service window's own endpoint
  WindowHandle clientWindow = 0;    // 0: replies go nowhere
  bool closeRequested = false;      // set when a close message arrived
  std::uint64_t answered = 0;
};

// Tells the calling program the service window's handle (TS_Get_Client_Handle with 0 and the
// handle). False when there is no client or it could not be reached.
bool AnnounceToClient(ServiceSession& session);
// The service's handling of one message sent to its window: a copy-data request of any type
// number is answered to the client window (posted: a client that waits in its send of the
// request has handled the reply when that send returns; a reply that cannot be delivered is
// dropped), a close message ends the service. Returns the handler's result for the sender (1 for a handled
// copy-data request).
std::int64_t HandleServiceMessage(ServiceSession& session, const BusMessage& message);

}  // namespace tessaro
