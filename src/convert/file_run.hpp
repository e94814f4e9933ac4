// convert/file_run: the frame every file-to-file run shares: refuse an output that names the
// input (creating it would empty the request file before it is read), open the input, create
// the output, run the conversion over them and close the output.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "convert/conversion_context.hpp"
#include "convert/line_io.hpp"

namespace tessaro {

// Converts one request line (as read, not yet reduced to the valid characters) by appending
// its output to `out`; returns whether the line counts towards the run's result.
using LineConversion = std::function<bool(std::string_view raw, std::string& out)>;

// The loop every run shares: lines are read one at a time, blank lines are skipped (neither
// counted nor written), progress and cancel are asked before each line, the output goes out
// through a buffer. True when a line counted and the run was neither cancelled nor failed to
// write; a read error ends the input and is noted in ctx.lastError.
bool ConvertLines(ConversionContext& ctx, ByteSource& in, ByteSink& out, std::uint64_t total, const RunHooks* hooks,
                  const LineConversion& convertLine);

using StreamConversion = std::function<bool(ByteSource& in, ByteSink& out, std::uint64_t inputSize)>;

// Clears the run's count and error, then runs `convert`; the reason of a failure is left in
// ctx.lastError.
bool ConvertFiles(ConversionContext& ctx, const std::string& inputPath, const std::string& outputPath,
                  const StreamConversion& convert);

}  // namespace tessaro
