// The derivation service for calling programs: request and reply blocks, the per-request
// answer over the sample data, and the headless service host with a client endpoint.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <future>
#include <thread>

#include "app/copydata_service.hpp"
#include "app/service_host.hpp"
#include "bankdir/bank_data.hpp"
#include "testing/process.hpp"

namespace tessaro {
namespace {

using testing::TempDir;

// Reads a zero-terminated text from a fixed slot of a block. strnlen stops at the first zero byte
// or after `size` bytes, so a slot filled to its end without a terminator yields at most `size`
// characters and never runs into the next slot.
std::string Field(const ServiceBlock& b, std::size_t offset, std::size_t size) {
  const char* p = b.data() + offset;
  return std::string(p, strnlen(p, size));
}

// Builds a request as the caller sends it: kServiceBlockSize zero bytes, the bank code written
// from offset 0 and the account from offset 9. The zero bytes left around them end both texts; for
// "20050550" byte 8 stays zero, ending the bank code before the account.
std::string Request(std::string_view bank, std::string_view account) {
  std::string block(kServiceBlockSize, '\0');
  block.replace(0, bank.size(), bank);
  block.replace(9, account.size(), account);
  return block;
}

// The cases show that each field is bounded by its width, not only by a zero byte. 71 bytes of '7'
// give an 8-digit bank code and a 10-digit account, and "123456789" gives the bank code "12345678"
// with no account.
TEST(ServiceRequest, FieldsAreReadWithinTheirBounds) {
  const struct {
    const char* what;
    std::string received;
    std::string bank, account;
  } cases[] = {
      {"ordinary", Request("20050550", "1234567897"), "20050550", "1234567897"},
      {"no zero bytes at all", std::string(71, '7'), "77777777", "7777777777"},
      {"200 bytes", std::string(71, '1') + std::string(129, '2'), "11111111", "1111111111"},
      {"9 bytes: no account", std::string("20050550\0", 9), "20050550", ""},
      {"9 bytes without a zero", "123456789", "12345678", ""},
      {"12 bytes", std::string("20050550\0" "123", 12), "20050550", "123"},
      {"empty", "", "", ""},
      {"short bank code", Request("12000", "42"), "12000", "42"},
  };
  // Each received text first goes through ServiceBlockFrom and only then through
  // ReadServiceRequest, so the request is always read from a complete block, whatever length
  // arrived.
  for (const auto& c : cases) {
    const ServiceRequest r = ReadServiceRequest(ServiceBlockFrom(c.received));
    EXPECT_EQ(r.bankCode, c.bank) << c.what;
    EXPECT_EQ(r.account, c.account) << c.what;
  }
  // Only 71 bytes are taken, the rest of a short request is zero.
  const ServiceBlock b = ServiceBlockFrom(std::string(200, 'x'));
  // The whole block equals 71 'x', so the block is exactly 71 bytes and everything past them is
  // dropped; a 2-byte request is padded with zeros from byte 2 on.
  EXPECT_EQ(std::string(b.data(), b.size()), std::string(71, 'x'));
  EXPECT_EQ(ServiceBlockFrom("ab")[2], '\0');
}

TEST(ServiceReply, FieldsAtTheirPlacesAndNoForbiddenIban) {
  DerivationResult r{};
  r.Bic.assign("HASPDEHHXXX");
  r.Iban.assign("DE39200505501234567897");
  r.ResultCode.assign("00");
  const std::string received = Request("20050550", "1234567897") + std::string(10, 'z');
  ServiceBlock b = ServiceBlockFrom(received);
  // The first 20 bytes, the bank code and account as received, must come back unchanged, including
  // the 'z' filler behind the account. Only the BIC, IBAN and result-code slots are written, and
  // the last byte, 70, stays zero.
  WriteServiceReply(b, r);
  EXPECT_EQ(std::string(b.data(), 20), received.substr(0, 20));  // bank code and account as received
  EXPECT_EQ(Field(b, kBlockBic, kBlockBicSize), "HASPDEHHXXX");
  EXPECT_EQ(Field(b, kBlockIban, kBlockIbanSize), "DE39200505501234567897");
  EXPECT_EQ(Field(b, kBlockResultCode, kBlockResultCodeSize), "00");
  EXPECT_EQ(b[70], '\0');

  // Each of the three status bits blanks the IBAN slot although the result still holds an IBAN.
  // The BIC and the result code "12" are written as they are, so a caller sees the code but never
  // an IBAN it must not use.
  for (std::uint64_t bit : {std::uint64_t{kNoIban}, std::uint64_t{kAccountInvalid}, std::uint64_t{kBankUnknown}}) {
    DerivationResult forbidden = r;
    forbidden.SetStatus(bit);
    forbidden.ResultCode.assign("12");
    ServiceBlock f = ServiceBlockFrom(received);
    WriteServiceReply(f, forbidden);
    EXPECT_EQ(Field(f, kBlockIban, kBlockIbanSize), "") << bit;
    EXPECT_EQ(Field(f, kBlockBic, kBlockBicSize), "HASPDEHHXXX") << bit;
    EXPECT_EQ(Field(f, kBlockResultCode, kBlockResultCodeSize), "12") << bit;  // the code stays
  }
  // The longest texts still end inside their fields.
  DerivationResult longest{};
  longest.Bic.assign("ABCDEFGHIJK");
  longest.Iban.assign(std::string(35, '9'));
  longest.ResultCode.assign("51");
  // Filling the block with '#' first makes a missing terminator visible. An 11-character BIC, a
  // 35-character IBAN and a 2-character code each need a zero directly behind them, still inside
  // their slots.
  ServiceBlock l{};
  l.fill('#');
  WriteServiceReply(l, longest);
  EXPECT_EQ(l[kBlockBic + 11], '\0');
  EXPECT_EQ(l[kBlockIban + 35], '\0');
  EXPECT_EQ(l[kBlockResultCode + 2], '\0');
}

// `ctx.data` points at this object's own `data`, so a SampleData must stay where it was built; a
// copy's context would still point at the original.
struct SampleData {
  BankData data{TESSARO_SAMPLE_DATA};
  DeriveContext ctx;
  SampleData() { ctx.data = &data; }
};

TEST(ServiceAnswer, DerivesWithTheHomeCountryOfTheRequestsBankCode) {
  SampleData s;
  const struct {
    std::string received;
    const char* bic;
    const char* iban;
    const char* code;
  } cases[] = {
      {Request("20050550", "1234567897"), "HASPDEHHXXX", "DE39200505501234567897", "00"},
      {Request("10070000", "0123456600"), "DEUTDEBBXXX", "DE27100700000123456600", "00"},
      {Request("20050550", "1234567890"), "HASPDEHHXXX", "", "11"},  // check digit fails
      {Request("12000", "1234567890"), "BKAUATWWXXX", "AT", "00"},  // Austrian, from its 5-digit code
      {std::string(9, '\0'), "", "", nullptr},                       // empty request: answered all the same
  };
  for (const auto& c : cases) {
    // The home country is set back to Germany before every case, so no case depends on what an
    // earlier derivation left in the context.
    s.ctx.country.homeCountry = kHomeGermany;
    const ServiceBlock b = AnswerServiceRequest(s.ctx, c.received);
    EXPECT_EQ(Field(b, kBlockBic, kBlockBicSize), c.bic) << c.received;
    const std::string iban = Field(b, kBlockIban, kBlockIbanSize);
    // For the Austrian case the two check digits are not compared, only the country and the BBAN.
    // That BBAN is the 5-digit bank code 12000 followed by the account padded with one leading
    // zero to 11 digits, 01234567890.
    if (std::string(c.iban) == "AT") {
      EXPECT_EQ(iban.substr(0, 2), "AT");
      EXPECT_EQ(iban.substr(4), "1200001234567890");
    } else {
      EXPECT_EQ(iban, c.iban) << c.received;
    }
    if (c.code != nullptr) {
      EXPECT_EQ(Field(b, kBlockResultCode, kBlockResultCodeSize), c.code) << c.received;
    }
    // This holds for every case, the empty request included: even when no fixed code is expected,
    // the answer always carries a two-character result code.
    EXPECT_EQ(Field(b, kBlockResultCode, kBlockResultCodeSize).size(), 2u);
  }
}

// The headless host on a thread of its own; the test is the calling program.
struct HostThread {
  std::atomic<bool> stop{false};
  std::promise<WindowHandle> started;
  std::thread thread;
  int exitCode = -1;
  // `run` and `client` are captured by value because the thread may read them after the
  // constructor has returned. The host polls every 10 ms, ends once `stop` is set, and passes its
  // own handle through `started`.
  HostThread(const std::string& run, WindowHandle client) {
    thread = std::thread([this, run, client] {
      SampleData s;
      ServiceHostOptions o;
      o.runtimeDir = run;
      o.clientWindow = client;
      o.pollMs = 10;
      o.stopRequested = [this] { return stop.load(); };
      o.started = [this](WindowHandle h) { started.set_value(h); };
      exitCode = RunHeadlessService(s.ctx, o);
    });
  }
  void Join() {
    if (thread.joinable()) thread.join();
  }
  // Setting `stop` before joining lets a test that ends early, for example through a failed
  // ASSERT, still end the host instead of waiting on it. `exitCode` is read only after Join, once
  // the thread has finished writing it.
  ~HostThread() {
    stop = true;
    Join();
  }
};

TEST(ServiceHost, AnnouncesItselfAndRepliesToTheClientWindow) {
  TempDir dir;
  const std::string run = dir.path();
  // This is the number registered under kClientHandleMessageName in this runtime directory. The
  // host's first message to the client must carry it, with wparam 0 and the service's own handle
  // in lparam.
  const std::uint32_t announceNumber = RegisterWindowMessage(run, kClientHandleMessageName);
  std::vector<BusMessage> received;
  // The handler runs inside Pump and Send on this thread. It answers 1 to every message and keeps
  // a copy, so `received` records the order in which messages arrived.
  auto client = BusEndpoint::Create(run, [&](const BusMessage& m) -> std::int64_t {
    received.push_back(m);
    return 1;
  });
  ASSERT_TRUE(client);
  HostThread host(run, client->handle());
  auto startedFuture = host.started.get_future();
  while (received.empty()) client->Pump(50);  // the announcement is sent before `started`
  // Once the announcement has been pumped, `started` holds the service handle, which must equal
  // the lparam of that announcement.
  const WindowHandle service = startedFuture.get();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].kind, BusKind::kMessage);
  EXPECT_EQ(received[0].number, announceNumber);
  EXPECT_EQ(received[0].wparam, 0);
  EXPECT_EQ(received[0].lparam, static_cast<std::int64_t>(service));
  EXPECT_EQ(FindServiceFor(run, client->handle()), service);

  BusMessage request;
  request.kind = BusKind::kCopyData;
  request.sender = client->handle();
  request.number = 77;  // the type number is not examined
  request.bytes = Request("20050550", "1234567897");
  // The reply has arrived before Send returns, so the service answers within its handling of the
  // request. It sends back a copy-data block of the full block size, with kServiceReplyType and
  // itself as sender.
  ASSERT_EQ(client->Send(service, request).result, 1);
  ASSERT_EQ(received.size(), 2u);  // the reply came before the send returned
  const BusMessage& reply = received[1];
  EXPECT_EQ(reply.kind, BusKind::kCopyData);
  EXPECT_EQ(reply.sender, service);
  EXPECT_EQ(reply.number, kServiceReplyType);
  ASSERT_EQ(reply.bytes.size(), kServiceBlockSize);
  const ServiceBlock b = ServiceBlockFrom(reply.bytes);
  EXPECT_EQ(Field(b, kBlockIban, kBlockIbanSize), "DE39200505501234567897");

  // A close message ends the service; its marker goes with it.
  BusMessage close;
  // Only the number is set. After this message the host thread ends with 0, FindServiceFor no
  // longer finds a service for this client, and the service's endpoint no longer exists.
  close.number = kMsgClose;
  EXPECT_TRUE(client->Send(service, close).ok());
  host.Join();
  EXPECT_EQ(host.exitCode, 0);
  EXPECT_EQ(FindServiceFor(run, client->handle()), 0u);
  EXPECT_FALSE(EndpointExists(run, service));
}

TEST(ServiceHost, WithoutAClientRequestsAreAnsweredToNobody) {
  TempDir dir;
  // With client handle 0 the host has nobody to reply to, but each request is still accepted with
  // result 1.
  HostThread host(dir.path(), 0);
  const WindowHandle service = host.started.get_future().get();
  BusMessage request;
  request.kind = BusKind::kCopyData;
  request.bytes = Request("20050550", "1234567897");
  EXPECT_EQ(SendWithoutEndpoint(dir.path(), service, request).result, 1);
  // A client that has gone away does not take the service down either.
  {
    // The endpoint is destroyed at the end of this block, so the second request names a sender
    // that no longer exists; the host still answers 1 and keeps running.
    auto gone = BusEndpoint::Create(dir.path(), nullptr);
    request.sender = gone->handle();
  }
  EXPECT_EQ(SendWithoutEndpoint(dir.path(), service, request).result, 1);
}

}  // namespace
}  // namespace tessaro
