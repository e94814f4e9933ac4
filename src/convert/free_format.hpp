// convert/free_format: the conversion of customers' own files, delimited (CSV) or with fixed
// character positions (SDF): bank code and account are read from the places the Schnitt names
// and BIC, IBAN and result code are written into the line at the places it names; the rest
// of the line is kept.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "convert/conversion_context.hpp"
#include "convert/line_io.hpp"

namespace tessaro {

// Cuts the line into fields 1, 2, ... of the (cleared) field buffer with the Schnitt's
// separator and delimiter, untrimmed and uncut; returns the number of fields. Fields after the
// last non-blank one are not counted; fields beyond the 255th are dropped.
int FillTextFeld(ConversionContext& ctx, std::string_view line);

// Converts the delimited line held in the field buffer: reads bank code and account from
// their fields (a bank code of 1 to 99999 is Austrian), derives, and writes BIC, IBAN and
// result code into their fields (when their place is not 0). Returns the number of fields to
// write, the Schnitt's field count.
int ConvertFreeRecord(ConversionContext& ctx);

// Writes fields 1 to `count` as a delimited line (every field between delimiters, also an
// empty one) and appends it to `out`.
void AppendFreeCsvLine(const ConversionContext& ctx, int count, std::string& out);

// Converts one fixed-position line (home country always Germany) and returns it with BIC,
// IBAN and result code written at their positions; the line is padded with blanks as far as
// the written areas need.
std::string MakeSDFBICIBAN(ConversionContext& ctx, std::string_view line);

// Converts every non-empty line of `in` into `out` with the context's Schnitt. The outcome's
// result() is true when at least one non-empty line was converted and nothing went wrong
// (cancel, read or write error).
RunOutcome DoConvertStream(ConversionContext& ctx, LineFormat format, ByteSource& in, ByteSink& out,
                           std::uint64_t total, const RunHooks* hooks);
// The same from the input file into the output file (created or truncated). An output path
// that names the input file is refused before anything is opened.
RunOutcome DoConvert(ConversionContext& ctx, LineFormat format, const std::string& inputPath,
                     const std::string& outputPath, const RunHooks* hooks);

}  // namespace tessaro
