#include "app/copydata_service.hpp"

#include <algorithm>
#include <cstring>

namespace tessaro {

namespace {

// The text of a field: up to its first zero byte, at most `maxChars` characters.
std::string FieldText(const ServiceBlock& block, std::size_t offset, std::size_t size, std::size_t maxChars) {
  const char* begin = block.data() + offset;
  const char* end = std::find(begin, begin + size, '\0');
  return std::string(begin, std::min(static_cast<std::size_t>(end - begin), maxChars));
}

// Writes `text` and its zero byte into a field, cut so that the zero byte fits.
void PutText(ServiceBlock& block, std::size_t offset, std::size_t size, std::string_view text) {
  const std::size_t n = std::min(text.size(), size - 1);
  if (n > 0) std::memcpy(block.data() + offset, text.data(), n);
  block[offset + n] = '\0';
}

}  // namespace

ServiceBlock ServiceBlockFrom(std::string_view received) {
  ServiceBlock block{};
  const std::size_t n = std::min(received.size(), block.size());
  if (n > 0) std::memcpy(block.data(), received.data(), n);
  return block;
}

ServiceRequest ReadServiceRequest(const ServiceBlock& block) {
  return {FieldText(block, kBlockBankCode, kBlockBankCodeSize, 8), FieldText(block, kBlockAccount, kBlockAccountSize, 10)};
}

void WriteServiceReply(ServiceBlock& block, const DerivationResult& result) {
  const bool ibanForbidden = result.Has(kNoIban | kAccountInvalid | kBankUnknown);
  PutText(block, kBlockBic, kBlockBicSize, result.Bic.view());
  PutText(block, kBlockIban, kBlockIbanSize, ibanForbidden ? std::string_view() : result.Iban.view());
  PutText(block, kBlockResultCode, kBlockResultCodeSize, result.ResultCode.view());
}

ServiceBlock AnswerServiceRequest(DeriveContext& ctx, std::string_view received) {
  ServiceBlock block = ServiceBlockFrom(received);
  const ServiceRequest request = ReadServiceRequest(block);
  SetHomeCountryByBankCode(ctx.country, request.bankCode);
  DerivationResult result{};
  DeriveIban(ctx, request.bankCode, request.account, result);
  WriteServiceReply(block, result);
  return block;
}

bool AnnounceToClient(ServiceSession& session) {
  if (session.endpoint == nullptr || session.clientWindow == 0) return false;
  const std::uint32_t number = RegisterWindowMessage(session.endpoint->runtimeDir(), kClientHandleMessageName);
  if (number == 0) return false;
  BusMessage announce;
  announce.kind = BusKind::kMessage;
  announce.sender = session.endpoint->handle();
  announce.number = number;
  announce.wparam = 0;
  announce.lparam = session.endpoint->handle();
  return session.endpoint->Send(session.clientWindow, announce).ok();
}

std::int64_t HandleServiceMessage(ServiceSession& session, const BusMessage& message) {
  if (message.kind == BusKind::kMessage && message.number == kMsgClose) {
    session.closeRequested = true;
    return 0;
  }
  if (message.kind != BusKind::kCopyData || session.derive == nullptr) return 0;
  const ServiceBlock reply = AnswerServiceRequest(*session.derive, message.bytes);
  ++session.answered;
  if (session.clientWindow != 0 && session.endpoint != nullptr) {
    BusMessage out;
    out.kind = BusKind::kCopyData;
    out.sender = session.endpoint->handle();
    out.number = kServiceReplyType;
    out.bytes.assign(reply.data(), reply.size());
    // Posted rather than sent: the service makes no use of the client's result, and a client
    // that waits in its send of this request handles the reply before that send returns all
    // the same. Waiting for the client to run before answering the request would double the
    // switches between the two processes per request, and a client that never reads would
    // hold up everybody else.
    session.endpoint->Post(session.clientWindow, out);
  }
  return 1;
}

}  // namespace tessaro
