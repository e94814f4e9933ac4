// convert/dk_run: the conversion of a whole DK request file into a result file, line by
// line, for the conversion dialog and for batch mode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "convert/conversion_context.hpp"
#include "convert/line_io.hpp"

namespace tessaro {

// Converts one non-empty request line as read: reduces it to the valid characters, splits,
// converts, counts it and appends the result line with CR LF to `out`. True when a result
// line was appended.
bool ConvertDkLine(ConversionContext& ctx, int format, std::string_view line, std::string& out);

// Converts every non-empty line of `in` into `out` with the context's Schnitt. `total` is the
// input's size for the progress hook (0 when unknown). True when at least one result line was
// written and the run was neither cancelled nor cut short by a write error; ctx.recordCount
// counts the converted lines and ctx.lastError says what went wrong.
bool ConvertDkStream(ConversionContext& ctx, int format, ByteSource& in, ByteSink& out, std::uint64_t total,
                     const RunHooks* hooks);

// Converts the request file into the result file (created or truncated). Without hooks the
// run is a batch run: the Schnitt becomes semicolon and double quote. With hooks (a window
// follows the run) the context's Schnitt is used as the dialog set it. An output path that
// names the input file is refused before anything is opened.
bool ConvertDkFile(ConversionContext& ctx, const RunHooks* hooks, int format, const std::string& inputPath,
                   const std::string& outputPath);

}  // namespace tessaro
