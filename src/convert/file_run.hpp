// convert/file_run: the frame every file-to-file run shares: refuse an output that names the
// input (creating it would empty the request file before it is read), open the input, create
// the output, run the conversion over them, close the output, and remove an output that a
// failed run left incomplete.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "convert/conversion_context.hpp"
#include "convert/line_io.hpp"

namespace tessaro {

// Converts one request line (as read, not yet reduced to the valid characters; `lineNumber`
// counts every line of the input from 1) by appending its output to `out`; returns whether the
// line counts towards the run's result.
using LineConversion = std::function<bool(std::uint64_t lineNumber, std::string_view raw, std::string& out)>;

// The loop every run shares: lines are read one at a time, blank lines are skipped (neither
// counted nor written), every other line is converted and counted, progress and cancel are
// asked before each line, the output goes out through a buffer. With `firstLineIsHeader` the
// first line is a header row: copied to the output as it stands (with CR LF), neither
// converted nor counted. A read error ends the input, a write error ends the run; both are
// failures.
RunOutcome ConvertLines(ByteSource& in, ByteSink& out, std::uint64_t total, const RunHooks* hooks,
                        const LineConversion& convertLine, bool firstLineIsHeader = false);

// The header row of a run as it goes to the output: unchanged, ended with CR LF like every
// output line.
void CopyHeaderLine(std::string_view line, std::string& out);

using StreamConversion = std::function<RunOutcome(ByteSource& in, ByteSink& out, std::uint64_t inputSize)>;

// Runs `convert` from the input file into the output file (created or truncated); an output
// that cannot be closed is a write error. When the run ends with a read or write error the
// incomplete output is removed (a cancelled run keeps what it wrote).
RunOutcome ConvertFiles(const std::string& inputPath, const std::string& outputPath, const StreamConversion& convert);

// Whether a run that ended with this error left an output that must not be taken for a result.
bool LeavesIncompleteOutput(RunError e);
// Removes the output of a failed run when it is a regular file; a device, a pipe or a link is
// left alone.
void RemoveIncompleteOutput(const std::string& path);

}  // namespace tessaro
