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

using StreamConversion = std::function<bool(ByteSource& in, ByteSink& out, std::uint64_t inputSize)>;

// Clears the run's count and error, then runs `convert`; the reason of a failure is left in
// ctx.lastError.
bool ConvertFiles(ConversionContext& ctx, const std::string& inputPath, const std::string& outputPath,
                  const StreamConversion& convert);

}  // namespace tessaro
