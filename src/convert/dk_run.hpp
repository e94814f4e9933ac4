// convert/dk_run: the conversion of a whole DK request file into a result file, line by
// line, for the conversion dialog and for batch mode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "convert/conversion_context.hpp"
#include "convert/input_encoding.hpp"
#include "convert/line_io.hpp"

namespace tessaro {

// Converts one non-empty request line as read: reduces it to the valid characters (a CSV
// line loses the others, in a fixed-length line each becomes a blank so that the fields keep
// their columns), splits, converts and appends the result line with CR LF to `out`. True when
// a result line was appended.
bool ConvertDkLine(ConversionContext& ctx, LineFormat format, std::string_view line, std::string& out);
// The same for a line of a UTF-8 file: decoded (and reduced) with `utf8`, the result line
// appended in UTF-8.
bool ConvertDkLine(ConversionContext& ctx, LineFormat format, std::string_view line, std::string& out,
                   Utf8LineCodec& utf8);

// Converts every non-empty line of `in` into `out` with the context's Schnitt. A UTF-8 input
// (see input_encoding.hpp) gives a UTF-8 output, with the byte order mark when it had one. `total` is the
// input's size for the progress hook (0 when unknown). The outcome's result() is true when at
// least one result line was written and nothing went wrong (cancel, read or write error).
RunOutcome ConvertDkStream(ConversionContext& ctx, LineFormat format, ByteSource& in, ByteSink& out,
                           std::uint64_t total, const RunHooks* hooks);

// Converts the request file into the result file (created or truncated) with the context's
// Schnitt (batch mode sets BatchSchnitt(), the dialog its selections). An output path that
// names the input file is refused before anything is opened.
RunOutcome ConvertDkFile(ConversionContext& ctx, const RunHooks* hooks, LineFormat format,
                         const std::string& inputPath, const std::string& outputPath);

}  // namespace tessaro
