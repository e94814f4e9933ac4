/*
 * Tests LineReader, which splits a ByteSource into lines at CR, LF or CR LF. It cuts lines beyond
 * a maximum length, counts the bytes it consumes and reports read errors. ReplaySource serves a
 * limited prefix of another source and, after Rewind, serves it again and goes on past it.
 * PieceSource hands out text in fixed-size pieces, so line ends fall across read boundaries.
 */
#include "convert/line_io.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tessaro {
namespace {

// Hands out its text in pieces of `step` bytes, then an error when asked to.
class PieceSource : public ByteSource {
 public:
  PieceSource(std::string text, std::size_t step, bool failAtEnd = false)
      : text_(std::move(text)), step_(step), failAtEnd_(failAtEnd) {}
  std::ptrdiff_t Read(char* buf, std::size_t n) override {
    // At the end, 0 signals a normal end and -1 a read error.
    if (pos_ == text_.size()) return failAtEnd_ ? -1 : 0;
    // Each read is bounded by the caller's buffer, the piece size and the bytes left.
    const std::size_t take = std::min({n, step_, text_.size() - pos_});
    std::copy_n(text_.data() + pos_, take, buf);
    pos_ += take;
    return static_cast<std::ptrdiff_t>(take);
  }

 private:
  std::string text_;
  std::size_t step_;
  bool failAtEnd_;
  std::size_t pos_ = 0;
};

std::vector<std::string> AllLines(ByteSource& src, std::size_t max = kMaxLineLength) {
  LineReader r(src);
  std::vector<std::string> lines;
  std::string line;
  while (r.Next(line, max) == LineStatus::kLine) lines.push_back(line);
  return lines;
}

TEST(LineReader, LineEndsAndOddBytes) {
  using V = std::vector<std::string>;
  struct Case {
    std::string text;
    V lines;
  };
  // A lone CR ends a line, and CR LF is one end. LF followed by CR counts as two ends, so "c\n\rd"
  // gives an empty line between. A final CR gives no trailing empty line, and a last line without
  // an end is still returned. NUL and high bytes are kept.
  const Case cases[] = {
      {"", V{}},
      {"a\r\nb\nc", V{"a", "b", "c"}},
      {"a\r\n\r\n", V{"a", ""}},
      {"\n", V{""}},
      {"a\rb\rc", V{"a", "b", "c"}},      // a lone CR ends a line
      {"a\r\rb\r\n\nc", V{"a", "", "b", "", "c"}},
      {"a\rb\r\nc\n\rd", V{"a", "b", "c", "", "d"}},
      {"last\r", V{"last"}},
      {std::string("x\0y\n\xFF\x80", 6), V{std::string("x\0y", 3), "\xFF\x80"}},
  };
  for (const Case& c : cases) {
    // With steps of 1 and 3 bytes, a CR and its LF arrive in separate reads.
    for (std::size_t step : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 16}) {
      PieceSource src(c.text, step);
      EXPECT_EQ(AllLines(src), c.lines) << "step " << step;
    }
  }
}

TEST(LineReader, LongLinesAreCutAndTheirRestDropped) {
  const std::string longLine = std::string(300, 'a') + "\r\n" + "next\n";
  for (std::size_t step : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 16}) {
    PieceSource src(longLine, step);
    // The first 255 characters are kept and the other 45 are dropped up to the line end; "next" is
    // unharmed.
    EXPECT_EQ(AllLines(src, 255), (std::vector<std::string>{std::string(255, 'a'), "next"}));
  }
  // A CR LF right at the limit is still a line end, not content.
  PieceSource exact(std::string(255, 'b') + "\r\nz", 1);
  // 255 characters followed by CR LF is not over the limit.
  EXPECT_EQ(AllLines(exact, 255), (std::vector<std::string>{std::string(255, 'b'), "z"}));
  PieceSource overByOne(std::string(256, 'b') + "\r\n", 1);
  EXPECT_EQ(AllLines(overByOne, 255), (std::vector<std::string>{std::string(255, 'b')}));
}

TEST(LineReader, CountsConsumedBytesAndReportsReadErrors) {
  PieceSource src("ab\r\ncd\ne\rf\n", 2, /*failAtEnd=*/true);
  LineReader r(src);
  std::string line;
  // Consumed bytes include each line end: "ab\r\n" is 4, "cd\n" reaches 7, "e\r" reaches 9 and
  // "f\n" reaches 11.
  for (const std::uint64_t consumed : {4u, 7u, 9u, 11u}) {
    ASSERT_EQ(r.Next(line), LineStatus::kLine);
    EXPECT_EQ(r.consumed(), consumed);
  }
  EXPECT_EQ(r.Next(line), LineStatus::kError);
}

TEST(LineReader, ManyLinesEndedByCrAlone) {
  // More lines than one read brings in, each ended by a CR only.
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + "\r";
  StringSource src(text);
  const std::vector<std::string> lines = AllLines(src);
  ASSERT_EQ(lines.size(), 20000u);
  EXPECT_EQ(lines[12345], "line 12345");
  EXPECT_EQ(lines.back(), "line 19999");
}

TEST(ReplaySource, ReplaysWhatWasReadThenContinues) {
  StringSource inner("line one\nline two\nline three\n");
  // Reads are limited to the first 12 bytes until Rewind.
  ReplaySource replay(inner, 12);
  char buf[64];
  ASSERT_EQ(replay.Read(buf, 5), 5);
  // Only 7 of the 12 bytes are left after the first 5.
  EXPECT_EQ(replay.Read(buf, 64), 7);   // up to the limit
  EXPECT_EQ(replay.Read(buf, 64), -1);  // beyond the limit before the rewind
  replay.Rewind();
  // After Rewind the first 12 bytes come again and the rest follows from the inner source, so all
  // three lines come out whole.
  LineReader r(replay);
  std::vector<std::string> lines;
  std::string line;
  while (r.Next(line) == LineStatus::kLine) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"line one", "line two", "line three"}));
}

}  // namespace
}  // namespace tessaro
