// convert/line_io: byte sources and sinks for the conversions (files, standard streams,
// memory), a line reader that never holds more than a bounded line, and a buffered writer.
//
// Conversions stream: only the current line (or, in the parallel run, a bounded number of
// chunks) is in memory whatever the size of the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessaro {

// Longest line the conversion runs keep; the rest of a longer line is read and dropped, so a
// file without line ends cannot exhaust memory. Far beyond any real request line.
inline constexpr std::size_t kMaxLineLength = std::size_t{1} << 20;

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `n` bytes into `buf`: the count read, 0 at the end, -1 on a read error.
  virtual std::ptrdiff_t Read(char* buf, std::size_t n) = 0;
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Writes all `n` bytes; false on a write error.
  virtual bool Write(const char* data, std::size_t n) = 0;
};

// A file descriptor as source or sink. Owning instances close it when destroyed.
class FdSource : public ByteSource {
 public:
  explicit FdSource(int fd, bool owned = false) : fd_(fd), owned_(owned) {}
  ~FdSource() override;
  FdSource(const FdSource&) = delete;
  FdSource& operator=(const FdSource&) = delete;
  std::ptrdiff_t Read(char* buf, std::size_t n) override;
  // Opens a regular file (or a pipe) for reading; a directory or a missing file gives an
  // instance with `ok()` false.
  static FdSource OpenFile(const std::string& path);
  FdSource(FdSource&& other) noexcept : fd_(other.fd_), owned_(other.owned_) { other.fd_ = -1; }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_;
  bool owned_;
};

class FdSink : public ByteSink {
 public:
  explicit FdSink(int fd, bool owned = false) : fd_(fd), owned_(owned) {}
  ~FdSink() override;
  FdSink(const FdSink&) = delete;
  FdSink& operator=(const FdSink&) = delete;
  FdSink(FdSink&& other) noexcept : fd_(other.fd_), owned_(other.owned_) { other.fd_ = -1; }
  bool Write(const char* data, std::size_t n) override;
  // Creates or truncates the file; `ok()` false when that fails.
  static FdSink CreateFile(const std::string& path);
  bool ok() const { return fd_ >= 0; }
  // Closes an owned descriptor; false when the close reported a write error.
  bool Close();

 private:
  int fd_;
  bool owned_;
};

// Memory source and sink, for tests and for callers that already hold the text.
class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string_view text) : text_(text) {}
  std::ptrdiff_t Read(char* buf, std::size_t n) override;

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

class StringSink : public ByteSink {
 public:
  bool Write(const char* data, std::size_t n) override;
  std::string text;
};

// Reads through another source while remembering what was read (up to `limit` bytes), so the
// beginning of a stream can be examined and then read again from its start: after Rewind()
// the remembered bytes come first, then the rest of the underlying source. Past the limit
// before Rewind() the source reports a read error.
class ReplaySource : public ByteSource {
 public:
  ReplaySource(ByteSource& inner, std::size_t limit) : inner_(inner), limit_(limit) {}
  std::ptrdiff_t Read(char* buf, std::size_t n) override;
  void Rewind();

 private:
  ByteSource& inner_;
  std::size_t limit_;
  std::string kept_;
  std::size_t replayPos_ = 0;
  bool replaying_ = false;
};

enum class LineStatus { kLine, kEnd, kError };

// Splits a source into lines. A line ends with CR LF, LF or a lone CR (some spreadsheet
// programs still save with CR only); the end is not part of the line, and the last line may
// lack its end. Every other byte, NUL included, is ordinary line content.
class LineReader {
 public:
  explicit LineReader(ByteSource& source) : source_(source) { buffer_.resize(kBufferSize); }
  // The next line into `line`, keeping at most `maxLength` bytes of it (the rest of a longer
  // line is consumed and dropped). kEnd when no line is left; kError on a read error, which
  // also ends the input.
  LineStatus Next(std::string& line, std::size_t maxLength = kMaxLineLength);
  // Bytes consumed from the source so far, line ends included (the LF of a CR LF that a read
  // split is counted with the next line).
  std::uint64_t consumed() const { return consumed_; }

 private:
  static constexpr std::size_t kBufferSize = 1 << 16;
  bool Fill();

  // The offset of the next line end at or after begin_, or end_ when none is buffered.
  std::size_t FindLineEnd();

  ByteSource& source_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  // Where the last search found an LF (or end_ when it found none), so that lines ended by a
  // lone CR do not search the rest of the buffer again for each line.
  std::size_t nextLf_ = 0;
  bool lfSearched_ = false;
  bool afterCr_ = false;  // the last line ended with a CR: an LF right after it belongs to that end
  bool eof_ = false;
  bool error_ = false;
  std::uint64_t consumed_ = 0;
};

// Collects output and hands it to the sink in large blocks. After the first write error it
// writes nothing more and `failed()` stays true.
class BufferedWriter {
 public:
  explicit BufferedWriter(ByteSink& sink) : sink_(sink) { buffer_.reserve(kFlushSize * 2); }
  ~BufferedWriter() { Flush(); }
  BufferedWriter(const BufferedWriter&) = delete;
  BufferedWriter& operator=(const BufferedWriter&) = delete;
  // The buffer to append to; call Commit() afterwards.
  std::string& buffer() { return buffer_; }
  void Commit() {
    if (buffer_.size() >= kFlushSize) Flush();
  }
  void Append(std::string_view s) {
    buffer_.append(s);
    Commit();
  }
  bool Flush();
  bool failed() const { return failed_; }

 private:
  static constexpr std::size_t kFlushSize = 1 << 16;
  ByteSink& sink_;
  std::string buffer_;
  bool failed_ = false;
};

}  // namespace tessaro
