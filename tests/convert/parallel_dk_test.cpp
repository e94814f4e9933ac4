/*
 * Compares ConvertDkParallel with ConvertDkStream: same output bytes, record counts and
 * spreadsheet-damage reports across thread counts, chunk sizes and read sizes. Further tests cover
 * cancellation, progress, write errors and an exception inside a worker. Each worker gets its own
 * deriver from the factory. DigitDeriver answers by the bank code's last digit, and
 * GenerateRequest builds the same mixed request file on every run.
 */
#include "convert/parallel_dk.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "convert/dk_record.hpp"
#include "convert/dk_run.hpp"
#include "convert_test_support.hpp"
#include "derive/derivation_result.hpp"

namespace tessaro {
namespace {

// Answers by the last digit of the bank code, so that a generated file meets every kind of
// outcome: results, stops and missing BICs.
class DigitDeriver : public Deriver {
 public:
  void Derive(const CountryContext&, std::string_view bank, std::string_view account, DerivationResult& out) override {
    // Clearing first keeps nothing from an earlier answer in `out`.
    ClearResult(out);
    static constexpr std::uint64_t kStatus[10] = {0,          kAccountInvalid, kBicMissing,   kBankUnknown | kBicMissing,
                                                  kNoIban,    kSuccessorUsed,  kAccountShifted, kAccountAmbiguous,
                                                  kBankDeletedMark, kAccountChanged};
    // An empty bank code or a non-digit last character counts as digit 3. For example "12345670"
    // gives digit 0 and status 0.
    const int digit = bank.empty() ? 3 : (bank.back() >= '0' && bank.back() <= '9' ? bank.back() - '0' : 3);
    out.Status.set(kStatus[digit]);
    // Digit 2 leaves the BIC empty, and digit 5 gives a different BIC from the rest.
    if (digit != 2) out.Bic.assign(digit == 5 ? "SUCCDEFF" : "TESTDEFFXXX");
    out.Iban.assign("DE00" + std::string(bank) + std::string(account));
  }
};

// A request file with many kinds of lines; deterministic.
std::string GenerateRequest(std::size_t lines) {
  std::string text;
  std::uint32_t x = 12345;
  // A linear congruential step with a fixed seed, so every run builds the same file. It returns
  // bits 8 to 31 of the new state.
  auto next = [&x] { return x = x * 1103515245u + 12345u, (x >> 8) & 0xFFFFFF; };
  for (std::size_t i = 0; i < lines; ++i) {
    const std::uint32_t r = next();
    // Of 16 residues, 0 gives an empty line, 1 a blank line, 2 a field of up to 699 characters and
    // 3 NUL, control and high bytes. All others give quoted ordinary lines ending in CR LF or LF.
    switch (r % 16) {
      case 0: text += "\r\n"; break;                   // empty
      case 1: text += "  \t\n"; break;                 // blank
      case 2: text += "DE;" + std::string(r % 700, 'w') + ";x;y;z;1000000" + std::to_string(r % 10) + ";1\n"; break;
      // The explicit length 20 keeps the embedded NUL, which would otherwise end the literal.
      case 3: text += std::string("DE;a\0\x01;\xE4\xFF;c;d;1234567", 20) + std::to_string(r % 10) + ";99\r\n"; break;
      default:
        text += "\"DE\";\"" + std::to_string(i) + "\";\"Name " + std::to_string(r) + "\";\"\";\"\";" +
                std::to_string(10000000 + r % 90000000) + ";" + std::to_string(next()) + (r % 3 ? "\r\n" : "\n");
    }
  }
  // The last line has no line end.
  text += "DE;last;line;without;end;12345670;1";
  return text;
}

struct ParallelRun {
  std::string out;
  RunOutcome outcome;
};

ParallelRun Parallel(const std::string& in, LineFormat format, int threads, const RunHooks* hooks = nullptr,
                     const DeriverFactory& makeDeriver = [] { return std::make_unique<DigitDeriver>(); }) {
  StringSource src(in);
  StringSink sink;
  ParallelOptions opt;
  opt.threads = threads;
  // Small chunks with at most three in flight force many chunk boundaries and hand-offs.
  opt.chunkBytes = 4096;
  opt.chunksInFlight = 3;
  const RunOutcome o = ConvertDkParallel(src, sink, format, BatchSchnitt(), makeDeriver, opt, in.size(), hooks);
  return {sink.text, o};
}

TEST(ConvertDkParallel, SameBytesAsTheSingleThreadedRun) {
  const std::string request = GenerateRequest(20000);
  for (LineFormat format : {LineFormat::kCsv, LineFormat::kFixedLength}) {
    DigitDeriver d;
    ConversionContext ctx(d);
    StringSource src(request);
    StringSink single;
    const RunOutcome one = ConvertDkStream(ctx, format, src, single, 0, nullptr);
    ASSERT_TRUE(one.result());
    ASSERT_GT(one.records, 17000u);
    for (int threads : {2, 3, 4}) {
      const ParallelRun r = Parallel(request, format, threads);
      // Byte-for-byte equality with the one-thread run for both formats and for 2, 3 and 4
      // threads.
      EXPECT_TRUE(r.out == single.text) << "format " << static_cast<int>(format) << ", " << threads << " threads";
      EXPECT_EQ(r.outcome.records, one.records);
      EXPECT_TRUE(r.outcome.result());
      EXPECT_EQ(r.outcome.error, RunError::kNone);
    }
  }
}

// Hands out the bytes of another source at most `step` at a time, as a pipe may.
class TrickleSource : public ByteSource {
 public:
  TrickleSource(ByteSource& inner, std::size_t step) : inner_(inner), step_(step) {}
  // Every read asks the inner source for at most `step` bytes.
  std::ptrdiff_t Read(char* buf, std::size_t n) override { return inner_.Read(buf, std::min(n, step_)); }

 private:
  ByteSource& inner_;
  std::size_t step_;
};

// Chunks are cut at line ends by the reader and split into lines by the workers: every way a
// line can end, and a line beyond kMaxLineLength, must come out as on one thread whatever the
// chunk size (a CR LF split between two chunks, an overlong line spanning many reads). The
// lines carry spreadsheet damage, whose report names line numbers: a line end taken for an
// empty line shows there.
TEST(ConvertDkParallel, LineEndsAndOverlongLinesAcrossChunkBoundaries) {
  // The bank code "1,23457E+07" makes each of these lines report scientific-notation damage.
  const std::string good = "DE;a;b;c;d;1,23457E+07;1234567890";
  // "\r\r\n" and "\n\n" add empty lines between records. Taking CR LF as two ends would shift the
  // damage line numbers.
  std::string request = good + "\r" + good + "\r\n\r\r\n" + good + "\n\n" + good + "\r\n";
  request += "DE;long;" + std::string(kMaxLineLength + 3000, 'x') + ";12345678;1\r\n" + good + "\r";
  // "DE;long;" plus kMaxLineLength - 9 characters is one below the limit, so its CR LF arrives
  // right at the limit.
  request += "DE;long;" + std::string(kMaxLineLength - 9, 'y') + "\r\n" + good;
  DigitDeriver d;
  ConversionContext ctx(d);
  StringSource src(request);
  StringSink single;
  const RunOutcome one = ConvertDkStream(ctx, LineFormat::kCsv, src, single, 0, nullptr);
  // Six good lines and two long lines make eight records. The damage count of 6 shows one report
  // per good line.
  ASSERT_EQ(one.records, 8u);
  ASSERT_EQ(one.damage.of(SpreadsheetDamage::kScientificNotation).count, 6u);
  // Reads of a few bytes put a chunk's end at every position, between CR and LF too.
  const std::pair<std::size_t, std::size_t> kChunkAndRead[] = {{1, 1}, {2, 1}, {3, 2}, {31, 7}, {4096, 1000}, {3 << 20, 1 << 16}};
  for (const auto& [chunkBytes, readBytes] : kChunkAndRead) {
    StringSource whole(request);
    TrickleSource in(whole, readBytes);
    StringSink out;
    ParallelOptions opt;
    opt.threads = 2;
    opt.chunkBytes = chunkBytes;
    const RunOutcome o = ConvertDkParallel(in, out, LineFormat::kCsv, BatchSchnitt(),
                                           [] { return std::make_unique<DigitDeriver>(); }, opt, 0, nullptr);
    EXPECT_TRUE(out.text == single.text) << "chunks of " << chunkBytes << " bytes";
    EXPECT_EQ(o.records, one.records) << "chunks of " << chunkBytes << " bytes";
    const SpreadsheetDamage kind = SpreadsheetDamage::kScientificNotation;
    EXPECT_EQ(o.damage.of(kind).firstLines, one.damage.of(kind).firstLines) << "chunks of " << chunkBytes << " bytes";
  }
}

TEST(ConvertDkParallel, CancelKeepsTheChunksWrittenAndProgressRises) {
  const std::string request = GenerateRequest(5000);
  const ParallelRun full = Parallel(request, LineFormat::kCsv, 2);
  std::vector<std::uint64_t> progress;
  RunHooks hooks;
  hooks.progress = [&](std::uint64_t done, std::uint64_t) { progress.push_back(done); };
  // Cancels once progress has been reported three times, after some chunks have been written.
  hooks.cancelled = [&] { return progress.size() == 3; };
  const ParallelRun cut = Parallel(request, LineFormat::kCsv, 2, &hooks);
  EXPECT_FALSE(cut.outcome.result());
  EXPECT_EQ(cut.outcome.error, RunError::kCancelled);
  ASSERT_FALSE(cut.out.empty());
  // What was written before the cancel is a prefix of the full output and ends on a whole line.
  EXPECT_EQ(full.out.compare(0, cut.out.size(), cut.out), 0);  // a prefix of the full result
  EXPECT_EQ(cut.out.substr(cut.out.size() - 2), "\r\n");
  std::size_t written = 0;
  for (std::size_t p = cut.out.find("\r\n"); p != std::string::npos; p = cut.out.find("\r\n", p + 2)) ++written;
  // The record count equals the CR LF-ended lines actually written.
  EXPECT_EQ(cut.outcome.records, written);
  EXPECT_LT(written, full.outcome.records);
  ASSERT_EQ(progress.size(), 3u);
  EXPECT_LT(progress[0], progress[1]);
  EXPECT_LT(progress[1], progress[2]);
}

class FailingSink : public ByteSink {
 public:
  // Every write fails.
  bool Write(const char*, std::size_t) override { return false; }
};

TEST(ConvertDkParallel, ProgressComesEvery64KiBAndOnceAtTheEnd) {
  const std::string request = GenerateRequest(8000);
  // The request spans more than four progress steps, so there are several calls before the final
  // one.
  ASSERT_GT(request.size(), 4 * kProgressStepBytes);
  std::vector<std::uint64_t> progress;
  RunHooks hooks;
  hooks.progress = [&](std::uint64_t done, std::uint64_t) { progress.push_back(done); };
  ASSERT_TRUE(Parallel(request, LineFormat::kCsv, 2, &hooks).outcome.result());
  testing::ExpectProgressSteps(progress, request.size());
}

TEST(ConvertDkParallel, WriteErrorEndsTheRun) {
  const std::string request = GenerateRequest(3000);
  StringSource src(request);
  FailingSink sink;
  ParallelOptions opt;
  opt.threads = 2;
  opt.chunkBytes = 2048;
  const RunOutcome o = ConvertDkParallel(src, sink, LineFormat::kCsv, BatchSchnitt(),
                                         [] { return std::make_unique<DigitDeriver>(); }, opt, 0, nullptr);
  EXPECT_FALSE(o.result());
  // The failed write ends the run with kWrite.
  EXPECT_EQ(o.error, RunError::kWrite);
}

// Throws for one bank code, as a derivation that runs into an unexpected failure would.
class ThrowingDeriver : public DigitDeriver {
 public:
  void Derive(const CountryContext& c, std::string_view bank, std::string_view account, DerivationResult& out) override {
    // Only this bank code throws; every other line gets DigitDeriver's answer.
    if (bank == "66666666") throw std::runtime_error("derivation failed");
    DigitDeriver::Derive(c, bank, account, out);
  }
};

TEST(ConvertDkParallel, AnExceptionInAWorkerEndsTheRunWithAnError) {
  // The throwing line follows 3000 generated lines. Fewer than 3000 records shows the run stops
  // there, also with a single thread.
  const std::string request = GenerateRequest(3000) + "\nDE;a;b;c;d;66666666;1\n" + GenerateRequest(3000);
  for (int threads : {2, 4, 1}) {
    const RunOutcome o = Parallel(request, LineFormat::kCsv, threads, nullptr, [] {
                           return std::make_unique<ThrowingDeriver>();
                         }).outcome;
    EXPECT_EQ(o.error, RunError::kConversionFailed) << threads << " threads";
    EXPECT_FALSE(o.result());
    EXPECT_LT(o.records, 3000u);
  }
}

TEST(ConvertDkParallel, HeaderAndSpreadsheetDamageAsInTheSingleThreadedRun) {
  // Damaged lines spread over many chunks; more than five of each kind.
  std::string request = "BLZ;Konto;Kopfzeile\r\n";
  const std::string good = GenerateRequest(600);
  // A line end is appended because the generated text ends without one.
  request += good + "\r\n";  // the generated text may end without a line end
  for (int i = 0; i < 40; ++i) {
    request += "DE;a;b;c;d;1,23457E+07;1234567890\r\n";
    request += "\r\n";
    request += good.substr(0, good.find('\n') + 1);
    // An 11-digit account, reported as too long.
    request += "DE;a;b;c;d;12345678;12345678901\r\n";
  }
  DigitDeriver d;
  ConversionContext ctx(d);
  ctx.firstLineIsHeader = true;
  StringSource src(request);
  StringSink single;
  const RunOutcome one = ConvertDkStream(ctx, LineFormat::kCsv, src, single, 0, nullptr);
  ASSERT_EQ(single.text.rfind("BLZ;Konto;Kopfzeile\r\n", 0), 0u);
  ASSERT_GE(one.damage.of(SpreadsheetDamage::kScientificNotation).count, 40u);
  ASSERT_GE(one.damage.of(SpreadsheetDamage::kLongAccount).count, 40u);
  for (int threads : {1, 2, 3}) {
    StringSource in(request);
    StringSink sink;
    ParallelOptions opt;
    opt.threads = threads;
    // With 300-byte chunks the damaged lines fall into many chunks, and their reported line
    // numbers must still match the one-thread run.
    opt.chunkBytes = 300;
    opt.chunksInFlight = 3;
    // The header option is passed to the parallel run separately, on top of the context used by
    // the one-thread run.
    opt.firstLineIsHeader = true;
    const RunOutcome o = ConvertDkParallel(in, sink, LineFormat::kCsv, BatchSchnitt(),
                                           [] { return std::make_unique<DigitDeriver>(); }, opt, 0, nullptr);
    EXPECT_TRUE(sink.text == single.text) << threads << " threads";
    EXPECT_EQ(o.records, one.records);
    for (const SpreadsheetDamage kind : {SpreadsheetDamage::kScientificNotation, SpreadsheetDamage::kDecimalTail,
                                         SpreadsheetDamage::kLongAccount}) {
      EXPECT_EQ(o.damage.of(kind).count, one.damage.of(kind).count) << threads << " threads";
      EXPECT_EQ(o.damage.of(kind).firstLines, one.damage.of(kind).firstLines) << threads << " threads";
    }
    EXPECT_TRUE(o.HasWarning(RunWarning::kSpreadsheetDamage));
  }
}

}  // namespace
}  // namespace tessaro
