// convert/parallel_dk: the DK conversion of large request files on several threads. The
// input is read in blocks of whole lines, the chunks are converted by workers that each own a
// context and a deriver, and the results are written in the original order, so the output is
// byte for byte that of the single-threaded run. Only a bounded number of chunks exists at any
// time, so memory stays small whatever the size of the input; sources and sinks may be pipes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "convert/conversion_context.hpp"
#include "convert/line_io.hpp"

namespace tessaro {

using DeriverFactory = std::function<std::unique_ptr<Deriver>()>;

// More workers than this gain nothing and would only raise the memory bound.
inline constexpr int kMaxParallelWorkers = 16;

// Memory stays below about chunksInFlight x (chunkBytes + the chunk's result lines), the
// buffers kept at the largest size they reached, more only while a line longer than a chunk is
// read: with the defaults some 10 MiB for two workers (result lines one to two times as long
// as the request lines), and up to about 45 MiB for sixteen.
struct ParallelOptions {
  int threads = 2;                       // workers (at most 16); 1 or less runs on the calling thread
  std::size_t chunkBytes = 256 * 1024;   // input bytes per chunk, cut after the last line end in them
  std::size_t chunksInFlight = 0;        // read but not yet written; 0 = twice the workers + 2
  bool firstLineIsHeader = false;        // the first line is copied unchanged, not converted
  EncodingChoice encoding = EncodingChoice::kDetect;
};

// Converts the request lines of `in` into `out` with the given format and Schnitt, with the
// same outcome as the single-threaded run. Hooks are called on the calling thread: progress
// after each written chunk (input bytes consumed by the written lines, and `total`), cancel
// before each chunk is written; a cancelled run keeps the chunks written so far. An exception
// while converting (in a worker, the reader, the sink or a hook) ends the run with
// kConversionFailed instead of leaving its thread; the output is then incomplete.
RunOutcome ConvertDkParallel(ByteSource& in, ByteSink& out, LineFormat format, const Schnitt& schnitt,
                             const DeriverFactory& makeDeriver, const ParallelOptions& options, std::uint64_t total,
                             const RunHooks* hooks);

}  // namespace tessaro
