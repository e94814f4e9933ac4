#include "convert/parallel_dk.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "convert/dk_run.hpp"
#include "convert/input_encoding.hpp"
#include "convert/file_run.hpp"
#include "support/text.hpp"

namespace tessaro {

namespace {

// A block of whole input lines, read straight into its buffer: the reader only cuts the block
// after its last line end, and the worker that converts it splits the lines. Line numbers are
// counted from the start of the chunk; the writer, which sees the chunks in order, turns them
// into numbers of the whole input.
struct Chunk {
  std::uint64_t seq = 0;
  std::unique_ptr<char[]> bytes;
  std::size_t capacity = 0;
  std::size_t size = 0;              // bytes held; they end at a line end, or at the end of the input
  bool skipLeadingLf = false;        // the previous chunk ended with a CR: an LF first closes that line
  std::uint64_t consumedAfter = 0;   // input bytes consumed once this chunk was read
  std::uint64_t lines = 0;           // lines in the chunk, header and blank lines included
  std::size_t records = 0;           // lines converted
  std::string output;                // the first chunk begins with the header row, if any
  bool wrote = false;
  DamageReport damage;

  void Reserve(std::size_t wanted) {
    if (wanted <= capacity) return;
    auto grown = std::make_unique_for_overwrite<char[]>(wanted);
    if (size != 0) std::memcpy(grown.get(), bytes.get(), size);
    bytes = std::move(grown);
    capacity = wanted;
  }
  std::string_view view() const { return {bytes.get(), size}; }

  // Empties the chunk for the next block, keeping both buffers' memory.
  void Recycle() {
    size = 0;
    skipLeadingLf = false;
    consumedAfter = lines = 0;
    records = 0;
    output.clear();
    wrote = false;
    damage = DamageReport{};
  }
};

struct Shared {
  std::mutex m;
  std::condition_variable readerCv;  // room for another chunk
  std::condition_variable workerCv;  // a chunk to convert, or the end
  std::condition_variable writerCv;  // a converted chunk, or the end
  std::deque<std::unique_ptr<Chunk>> todo;
  std::map<std::uint64_t, std::unique_ptr<Chunk>> done;
  // Written chunks, kept for the reader to fill again: fresh megabyte buffers for every chunk
  // cost the threads page faults and the returning of memory to the system.
  std::vector<std::unique_ptr<Chunk>> spare;
  std::size_t inFlight = 0;
  std::uint64_t produced = 0;        // chunks handed out by the reader
  bool readerFinished = false;
  bool stop = false;
  bool readError = false;
  bool failed = false;               // a thread of the run threw: everything stops

  // Called by a thread that caught an exception: the run ends, and every waiting thread wakes.
  void Fail() {
    std::lock_guard lock(m);
    failed = true;
    stop = true;
    readerCv.notify_all();
    workerCv.notify_all();
    writerCv.notify_all();
  }
};

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// The offset just past the last line end in text[from, size), or 0 when there is none.
std::size_t AfterLastLineEnd(std::string_view text, std::size_t from) {
  for (std::size_t i = text.size(); i > from; --i)
    if (IsLineEnd(text[i - 1])) return i;
  return 0;
}

// The offset of the first line end in text[from, size), or size when there is none. Most
// lines end with LF or CR LF, so the LF is found first and the CR looked for only before it.
std::size_t FirstLineEnd(std::string_view text, std::size_t from) {
  const char* begin = text.data() + from;
  const std::size_t n = text.size() - from;
  const void* lf = std::memchr(begin, '\n', n);
  const std::size_t untilLf = lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - begin) : n;
  const void* cr = std::memchr(begin, '\r', untilLf);
  if (cr != nullptr) return from + static_cast<std::size_t>(static_cast<const char*>(cr) - begin);
  return from + untilLf;
}

// Reads blocks of about opt.chunkBytes and hands each out cut after its last line end; the
// unfinished line moves on into the next chunk. A line longer than kMaxLineLength keeps only
// that many bytes (as a line read on one thread does), so a file without line ends cannot
// exhaust memory. A read error ends the input after the last complete line.
void ReadChunks(Shared& sh, ByteSource& in, const ParallelOptions& opt, std::size_t limit) {
  const std::size_t block = std::max<std::size_t>(opt.chunkBytes, 1);
  auto handOut = [&](std::unique_ptr<Chunk> c) {
    std::unique_lock lock(sh.m);
    sh.readerCv.wait(lock, [&] { return sh.stop || sh.inFlight < limit; });
    if (sh.stop) return false;
    c->seq = sh.produced++;
    ++sh.inFlight;
    sh.todo.push_back(std::move(c));
    sh.workerCv.notify_one();
    return true;
  };
  auto takeChunk = [&] {
    std::unique_ptr<Chunk> c;
    {
      std::lock_guard lock(sh.m);
      if (!sh.spare.empty()) {
        c = std::move(sh.spare.back());
        sh.spare.pop_back();
      }
    }
    if (!c) c = std::make_unique<Chunk>();
    return c;
  };
  auto chunk = takeChunk();
  chunk->Reserve(block);
  std::uint64_t consumed = 0;   // bytes read from the source
  std::size_t searched = 0;     // chunk bytes already known to hold no line end
  bool droppingRest = false;    // the chunk's only line reached kMaxLineLength: the rest is dropped
  bool error = false;
  bool end = false;
  // One read into the chunk, growing it when full; false at the end of the input.
  auto readMore = [&] {
    if (chunk->size == chunk->capacity) chunk->Reserve(chunk->capacity * 2);
    const std::ptrdiff_t n = in.Read(chunk->bytes.get() + chunk->size, chunk->capacity - chunk->size);
    if (n <= 0) {
      error = n < 0;
      end = true;
      return false;
    }
    consumed += static_cast<std::size_t>(n);
    const std::size_t before = chunk->size;
    chunk->size += static_cast<std::size_t>(n);
    if (droppingRest) {
      // Only the end of the overlong line is looked for; the bytes before it are dropped.
      const std::size_t lineEnd = FirstLineEnd(chunk->view(), before);
      if (lineEnd == chunk->size) {
        chunk->size = before;
      } else {
        std::memmove(chunk->bytes.get() + before, chunk->bytes.get() + lineEnd, chunk->size - lineEnd);
        chunk->size -= lineEnd - before;
        droppingRest = false;
      }
    }
    return true;
  };
  for (;;) {
    while (chunk->size < block && readMore()) {
    }
    if (end && !error) {  // the rest of the input, the last line possibly without its end
      chunk->consumedAfter = consumed;
      if (chunk->size != 0 || chunk->skipLeadingLf) handOut(std::move(chunk));
      break;
    }
    const std::size_t cut = AfterLastLineEnd(chunk->view(), searched);
    if (cut == 0 && !error) {
      // One line fills the chunk: read on until it ends, keeping at most kMaxLineLength of it.
      searched = chunk->size;
      if (chunk->size >= kMaxLineLength) {
        chunk->size = searched = kMaxLineLength;
        droppingRest = true;
      }
      readMore();
      continue;
    }
    // Hand out the complete lines; the unfinished one starts the next chunk (after a read
    // error it is dropped, as the input ends there).
    auto next = takeChunk();
    const std::size_t rest = chunk->size - cut;
    next->Reserve(std::max(block, rest + block / 2));
    if (rest != 0 && !error) std::memcpy(next->bytes.get(), chunk->bytes.get() + cut, rest);
    next->size = error ? 0 : rest;
    next->skipLeadingLf = cut != 0 && chunk->bytes[cut - 1] == '\r' && rest == 0;
    chunk->size = cut;
    chunk->consumedAfter = consumed - rest;
    searched = 0;
    if (!handOut(std::move(chunk)) || error) break;
    chunk = std::move(next);
  }
  std::lock_guard lock(sh.m);
  sh.readError = error;
  sh.readerFinished = true;
  sh.workerCv.notify_all();
  sh.writerCv.notify_all();
}

void ConvertChunks(Shared& sh, Deriver& deriver, LineFormat format, const Schnitt& schnitt, InputEncoding encoding,
                   bool firstLineIsHeader) {
  ConversionContext ctx(deriver);
  ctx.schnitt = schnitt;
  Utf8LineCodec utf8;
  const bool fromUtf8 = encoding != InputEncoding::kCp1252;
  for (;;) {
    std::unique_ptr<Chunk> c;
    {
      std::unique_lock lock(sh.m);
      sh.workerCv.wait(lock, [&] { return sh.stop || !sh.todo.empty() || sh.readerFinished; });
      if (sh.stop || sh.todo.empty()) return;
      c = std::move(sh.todo.front());
      sh.todo.pop_front();
    }
    ctx.damage = DamageReport{};
    const std::string_view text = c->view();
    c->output.reserve(text.size() + text.size() / 2);
    std::size_t pos = c->skipLeadingLf && !text.empty() && text[0] == '\n' ? 1 : 0;
    while (pos < text.size()) {
      const std::size_t lineEnd = FirstLineEnd(text, pos);
      const std::string_view line = text.substr(pos, std::min(lineEnd - pos, kMaxLineLength));
      pos = lineEnd + 1;
      if (lineEnd < text.size() && text[lineEnd] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
      ctx.lineNumber = ++c->lines;
      if (c->lines == 1 && c->seq == 0 && firstLineIsHeader) {
        CopyHeaderLine(line, c->output);
        continue;
      }
      if (IsBlank(line)) continue;
      ++c->records;
      if (fromUtf8 ? ConvertDkLine(ctx, format, line, c->output, utf8) : ConvertDkLine(ctx, format, line, c->output))
        c->wrote = true;
    }
    c->damage = std::move(ctx.damage);
    std::lock_guard lock(sh.m);
    sh.done.emplace(c->seq, std::move(c));
    sh.writerCv.notify_one();
  }
}

// The chunk's damage was noted with line numbers counted from the chunk's start.
void ShiftLineNumbers(DamageReport& damage, std::uint64_t linesBefore) {
  for (DamageTally& t : damage.tallies)
    for (std::uint64_t& line : t.firstLines) line += linesBefore;
}

// The thread functions: an exception must not leave a thread (that would end the process),
// so it ends the run instead.
void ReaderLoop(Shared& sh, ByteSource& in, const ParallelOptions& opt, std::size_t limit) {
  try {
    ReadChunks(sh, in, opt, limit);
  } catch (...) {
    sh.Fail();
  }
}

void WorkerLoop(Shared& sh, Deriver& deriver, LineFormat format, const Schnitt& schnitt, InputEncoding encoding,
                bool firstLineIsHeader) {
  try {
    ConvertChunks(sh, deriver, format, schnitt, encoding, firstLineIsHeader);
  } catch (...) {
    sh.Fail();
  }
}

}  // namespace

RunOutcome ConvertDkParallel(ByteSource& in, ByteSink& out, LineFormat format, const Schnitt& schnitt,
                             const DeriverFactory& makeDeriver, const ParallelOptions& options, std::uint64_t total,
                             const RunHooks* hooks) {
  RunOutcome outcome;
  if (options.threads <= 1) {
    std::unique_ptr<Deriver> d = makeDeriver ? makeDeriver() : nullptr;
    if (!d) {
      outcome.error = RunError::kNoThreads;
      return outcome;
    }
    ConversionContext ctx(*d);
    ctx.schnitt = schnitt;
    ctx.firstLineIsHeader = options.firstLineIsHeader;
    ctx.encoding = options.encoding;
    try {
      return ConvertDkStream(ctx, format, in, out, total, hooks);
    } catch (...) {
      outcome.error = RunError::kConversionFailed;
      return outcome;
    }
  }

  const auto workers = static_cast<std::size_t>(std::min(options.threads, kMaxParallelWorkers));
  std::vector<std::unique_ptr<Deriver>> derivers;
  for (std::size_t i = 0; i < workers; ++i) {
    derivers.push_back(makeDeriver ? makeDeriver() : nullptr);
    if (!derivers.back()) {
      outcome.error = RunError::kNoThreads;
      return outcome;
    }
  }
  ParallelOptions opt = options;
  const std::size_t limit = opt.chunksInFlight != 0 ? opt.chunksInFlight : 2 * workers + 2;

  // The encoding is found here, once, so that every worker decodes alike.
  ReplaySource probed(in, kEncodingProbeBytes);
  InputEncoding encoding;
  if (!ProbeAndMarkOutput(probed, out, encoding, options.encoding)) return RunOutcome::Failed(RunError::kWrite);

  Shared sh;
  std::vector<std::thread> threads;
  bool started = true;
  try {
    threads.emplace_back(ReaderLoop, std::ref(sh), std::ref(probed), std::cref(opt), limit);
    for (std::size_t i = 0; i < workers; ++i)
      threads.emplace_back(WorkerLoop, std::ref(sh), std::ref(*derivers[i]), format, std::cref(schnitt), encoding,
                           opt.firstLineIsHeader);
  } catch (...) {
    started = false;
  }

  std::uint64_t next = 0;
  std::uint64_t consumed = 0;
  std::uint64_t linesBefore = 0;  // input lines in the chunks written so far
  ProgressGate progress(hooks, total);
  bool cancelled = false;
  bool writeFailed = false;
  // The chunks are written here, on the calling thread. Whatever throws (the sink, a hook) ends
  // the run the same way, so that the threads below are always stopped and joined.
  try {
    while (started) {
      std::unique_ptr<Chunk> c;
      {
        std::unique_lock lock(sh.m);
        sh.writerCv.wait(lock, [&] {
          return sh.failed || sh.done.count(next) != 0 || (sh.readerFinished && next == sh.produced);
        });
        if (sh.failed) break;
        auto it = sh.done.find(next);
        if (it == sh.done.end()) break;  // everything read has been written
        c = std::move(it->second);
        sh.done.erase(it);
      }
      if (hooks != nullptr && hooks->cancelled && hooks->cancelled()) {
        cancelled = true;
        break;
      }
      if (!out.Write(c->output.data(), c->output.size())) {
        writeFailed = true;
        break;
      }
      outcome.records += c->records;
      outcome.lineCounted = outcome.lineCounted || c->wrote;
      ShiftLineNumbers(c->damage, linesBefore);
      outcome.AddDamage(c->damage);
      linesBefore += c->lines;
      ++next;
      consumed = c->consumedAfter;
      progress.Advance(consumed);
      c->Recycle();
      std::lock_guard lock(sh.m);
      sh.spare.push_back(std::move(c));
      --sh.inFlight;
      sh.readerCv.notify_one();
    }
    if (started) progress.Finish(consumed);
  } catch (...) {
    sh.Fail();
  }

  {
    std::lock_guard lock(sh.m);
    sh.stop = true;
    sh.readerCv.notify_all();
    sh.workerCv.notify_all();
  }
  for (std::thread& t : threads) t.join();

  if (!started) {
    outcome.error = RunError::kNoThreads;
  } else if (sh.failed) {
    outcome.error = RunError::kConversionFailed;
  } else if (writeFailed) {
    outcome.error = RunError::kWrite;
  } else if (cancelled) {
    outcome.error = RunError::kCancelled;
  } else if (sh.readError) {
    outcome.error = RunError::kRead;
  }
  return outcome;
}

}  // namespace tessaro
