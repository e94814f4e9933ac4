/*
 * Byte sources and sinks over file descriptors and strings, and the readers and writers built on
 * them. ReplaySource records a bounded head of its input so it can be read again after Rewind.
 * LineReader splits a buffered source into lines ended by CR, LF or CR LF and counts the bytes it
 * has consumed for progress. BufferedWriter sends collected output to its sink in one write when
 * flushed.
 */
#include "convert/line_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tessaro {

FdSource::~FdSource() {
  // Only a descriptor that the object opened itself is closed.
  if (owned_ && fd_ >= 0) ::close(fd_);
}

std::ptrdiff_t FdSource::Read(char* buf, std::size_t n) {
  if (fd_ < 0) return -1;
  for (;;) {
    const ssize_t got = ::read(fd_, buf, n);
    if (got >= 0) return got;
    // A read interrupted by a signal is retried; any other failure is reported as -1.
    if (errno != EINTR) return -1;
  }
}

FdSource FdSource::OpenFile(const std::string& path) {
  if (path.empty()) return FdSource(-1);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return FdSource(-1);
  struct stat st {};
  // A directory is refused here, because opening one read-only succeeds.
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return FdSource(-1);
  }
  return FdSource(fd, true);
}

FdSink::~FdSink() { Close(); }

bool FdSink::Write(const char* data, std::size_t n) {
  if (fd_ < 0) return false;
  while (n > 0) {
    const ssize_t put = ::write(fd_, data, n);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += put;
    n -= static_cast<std::size_t>(put);
  }
  return true;
}

FdSink FdSink::CreateFile(const std::string& path) {
  if (path.empty()) return FdSink(-1);
  // O_TRUNC empties an existing file at once, which is why ConvertFiles compares the paths before
  // calling this.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  return fd < 0 ? FdSink(-1) : FdSink(fd, true);
}

bool FdSink::Close() {
  bool ok = true;
  if (owned_ && fd_ >= 0) ok = ::close(fd_) == 0;
  // After Close an owned sink holds -1, so the destructor's Close does nothing more and later
  // writes fail.
  if (owned_) fd_ = -1;
  return ok;
}

std::ptrdiff_t StringSource::Read(char* buf, std::size_t n) {
  // pos_ never passes the end, so at the end take is 0 and the read reports end of input.
  const std::size_t take = std::min(n, text_.size() - pos_);
  if (take > 0) std::memcpy(buf, text_.data() + pos_, take);
  pos_ += take;
  return static_cast<std::ptrdiff_t>(take);
}

bool StringSink::Write(const char* data, std::size_t n) {
  text.append(data, n);
  return true;
}

std::ptrdiff_t ReplaySource::Read(char* buf, std::size_t n) {
  if (replaying_) {
    if (replayPos_ < kept_.size()) {
      const std::size_t take = std::min(n, kept_.size() - replayPos_);
      std::memcpy(buf, kept_.data() + replayPos_, take);
      replayPos_ += take;
      // Once the replay is drained, its memory is released and later reads go straight to the
      // inner source.
      if (replayPos_ == kept_.size()) std::string().swap(kept_), replayPos_ = 0;
      return static_cast<std::ptrdiff_t>(take);
    }
    return inner_.Read(buf, n);
  }
  // While recording, reading past the limit reports an error, so Rewind must come before the limit
  // is used up. ProbeInputEncoding reads exactly up to the limit and then rewinds.
  if (kept_.size() >= limit_) return -1;
  const std::ptrdiff_t got = inner_.Read(buf, std::min(n, limit_ - kept_.size()));
  if (got > 0) kept_.append(buf, static_cast<std::size_t>(got));
  return got;
}

void ReplaySource::Rewind() {
  replaying_ = true;
  replayPos_ = 0;
}

bool LineReader::Fill() {
  if (eof_ || error_) return false;
  if (begin_ == end_) {
    // With the buffer empty, the positions go back to 0 so the next read can use its whole
    // capacity.
    begin_ = end_ = 0;
    lfSearched_ = false;
  }
  const std::ptrdiff_t got = source_.Read(buffer_.data() + end_, buffer_.size() - end_);
  if (got < 0) {
    error_ = true;
    return false;
  }
  if (got == 0) {
    eof_ = true;
    return false;
  }
  // An earlier search that found no LF only covered the bytes then buffered.
  if (lfSearched_ && nextLf_ == end_) lfSearched_ = false;
  end_ += static_cast<std::size_t>(got);
  return true;
}

std::size_t LineReader::FindLineEnd() {
  // A stored LF position below begin_ has already been consumed, so the search must be done again.
  if (!lfSearched_ || nextLf_ < begin_) {
    const void* lf = std::memchr(buffer_.data() + begin_, '\n', end_ - begin_);
    nextLf_ = lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - buffer_.data()) : end_;
    lfSearched_ = true;
  }
  // The CR is searched only up to the LF, so a line ends at its first CR or LF.
  const void* cr = std::memchr(buffer_.data() + begin_, '\r', nextLf_ - begin_);
  return cr != nullptr ? static_cast<std::size_t>(static_cast<const char*>(cr) - buffer_.data()) : nextLf_;
}

LineStatus LineReader::Next(std::string& line, std::size_t maxLength) {
  line.clear();
  bool any = false;  // a line exists once any byte of it (or its end) was seen
  for (;;) {
    if (begin_ == end_ && !Fill()) {
      if (error_) return LineStatus::kError;
      return any ? LineStatus::kLine : LineStatus::kEnd;
    }
    if (afterCr_) {
      afterCr_ = false;
      if (buffer_[begin_] == '\n') {
        ++begin_;
        ++consumed_;
        continue;
      }
    }
    any = true;
    const std::size_t stop = FindLineEnd();
    const std::size_t take = stop - begin_;
    // A line is cut at maxLength, but its remaining bytes are still consumed and dropped.
    if (line.size() < maxLength) line.append(buffer_.data() + begin_, std::min(take, maxLength - line.size()));
    if (stop == end_) {  // no end buffered yet: the line goes on in the next read
      consumed_ += take;
      begin_ = end_;
      continue;
    }
    begin_ = stop + 1;
    consumed_ += take + 1;
    if (buffer_[stop] == '\r') {
      if (begin_ == end_) {
        // The CR is remembered across the refill, so a CR LF split between two reads still counts
        // as one line end.
        afterCr_ = true;  // whether an LF follows is seen with the next read
      } else if (buffer_[begin_] == '\n') {
        ++begin_;
        ++consumed_;
      }
    }
    return LineStatus::kLine;
  }
}

bool BufferedWriter::Flush() {
  // Once the sink has failed, later flushes only discard the buffer and keep returning false.
  if (!buffer_.empty() && !failed_) failed_ = !sink_.Write(buffer_.data(), buffer_.size());
  buffer_.clear();
  return !failed_;
}

}  // namespace tessaro
