#include "convert/parallel_dk.hpp"

#include <algorithm>
#include <condition_variable>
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

struct Chunk {
  std::uint64_t seq = 0;
  std::string input;                 // the lines, back to back
  std::vector<std::size_t> ends;     // end offset of each line in `input`
  std::vector<std::uint64_t> lineNumbers;  // each line's number in the input
  std::uint64_t consumedAfter = 0;   // input bytes consumed once this chunk was read
  std::string output;                // the first chunk begins with the header row, if any
  bool wrote = false;
  DamageReport damage;
};

struct Shared {
  std::mutex m;
  std::condition_variable readerCv;  // room for another chunk
  std::condition_variable workerCv;  // a chunk to convert, or the end
  std::condition_variable writerCv;  // a converted chunk, or the end
  std::deque<std::unique_ptr<Chunk>> todo;
  std::map<std::uint64_t, std::unique_ptr<Chunk>> done;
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

void ReadChunks(Shared& sh, ByteSource& in, const ParallelOptions& opt, std::size_t limit) {
  LineReader reader(in);
  std::string line;
  auto chunk = std::make_unique<Chunk>();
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
  bool error = false;
  bool stopped = false;
  std::uint64_t lineNumber = 0;
  for (;;) {
    const LineStatus st = reader.Next(line);
    if (st == LineStatus::kError) error = true;
    if (st != LineStatus::kLine) break;
    ++lineNumber;
    if (lineNumber == 1 && opt.firstLineIsHeader) {
      CopyHeaderLine(line, chunk->output);
      continue;
    }
    if (IsBlank(line)) continue;
    chunk->input.append(line);
    chunk->ends.push_back(chunk->input.size());
    chunk->lineNumbers.push_back(lineNumber);
    if (chunk->ends.size() >= opt.chunkLines || chunk->input.size() >= opt.chunkBytes) {
      chunk->consumedAfter = reader.consumed();
      if (!handOut(std::move(chunk))) {
        stopped = true;
        break;
      }
      chunk = std::make_unique<Chunk>();
    }
  }
  if (!stopped && (!chunk->ends.empty() || !chunk->output.empty())) {
    chunk->consumedAfter = reader.consumed();
    handOut(std::move(chunk));
  }
  std::lock_guard lock(sh.m);
  sh.readError = error;
  sh.readerFinished = true;
  sh.workerCv.notify_all();
  sh.writerCv.notify_all();
}

void ConvertChunks(Shared& sh, Deriver& deriver, LineFormat format, const Schnitt& schnitt, InputEncoding encoding) {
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
    std::size_t begin = 0;
    ctx.damage = DamageReport{};
    for (std::size_t i = 0; i < c->ends.size(); ++i) {
      const std::size_t end = c->ends[i];
      ctx.lineNumber = c->lineNumbers[i];
      const std::string_view line = std::string_view(c->input).substr(begin, end - begin);
      if (fromUtf8 ? ConvertDkLine(ctx, format, line, c->output, utf8) : ConvertDkLine(ctx, format, line, c->output))
        c->wrote = true;
      begin = end;
    }
    c->damage = std::move(ctx.damage);
    std::string().swap(c->input);
    std::lock_guard lock(sh.m);
    sh.done.emplace(c->seq, std::move(c));
    sh.writerCv.notify_one();
  }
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

void WorkerLoop(Shared& sh, Deriver& deriver, LineFormat format, const Schnitt& schnitt, InputEncoding encoding) {
  try {
    ConvertChunks(sh, deriver, format, schnitt, encoding);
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
  if (opt.chunkLines == 0) opt.chunkLines = 1;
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
      threads.emplace_back(WorkerLoop, std::ref(sh), std::ref(*derivers[i]), format, std::cref(schnitt), encoding);
  } catch (...) {
    started = false;
  }

  std::uint64_t next = 0;
  std::uint64_t consumed = 0;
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
      outcome.records += c->ends.size();
      outcome.lineCounted = outcome.lineCounted || c->wrote;
      outcome.AddDamage(c->damage);
      ++next;
      consumed = c->consumedAfter;
      progress.Advance(consumed);
      std::lock_guard lock(sh.m);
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
