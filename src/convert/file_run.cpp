/*
 * Runs one conversion from file to file and holds the line loop that conversions share.
 * ConvertFiles refuses an output that names the input, opens the input, creates the output and
 * passes both, with the input's size, to a stream conversion. It then closes the output and
 * deletes it when the run ended in a read, write or conversion failure. ConvertLines reads lines
 * through a LineReader, writes through a BufferedWriter, and checks progress and cancel through
 * the hooks before each counted line.
 */
#include "convert/file_run.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include "support/text.hpp"
#include "platform/paths.hpp"
#include "support/files.hpp"

namespace tessaro {

RunOutcome ConvertLines(ByteSource& in, ByteSink& out, std::uint64_t total, const RunHooks* hooks,
                        const LineConversion& convertLine, bool firstLineIsHeader) {
  RunOutcome outcome;
  LineReader reader(in);
  BufferedWriter writer(out);
  std::string raw;
  std::uint64_t lineNumber = 0;
  ProgressGate progress(hooks, total);
  for (;;) {
    const LineStatus st = reader.Next(raw);
    if (st == LineStatus::kEnd) break;
    if (st == LineStatus::kError) {
      outcome.error = RunError::kRead;
      break;
    }
    ++lineNumber;
    if (lineNumber == 1 && firstLineIsHeader) {
      CopyHeaderLine(raw, writer.buffer());
      writer.Commit();
      if (writer.failed()) break;
      continue;
    }
    // Blank lines are skipped before the progress and cancel check, so they are neither records
    // nor a point where a cancel takes effect.
    if (IsBlank(raw)) continue;
    if (hooks != nullptr) {
      progress.Advance(reader.consumed());
      if (hooks->cancelled && hooks->cancelled()) {
        outcome.error = RunError::kCancelled;
        break;
      }
    }
    // lineCounted becomes true once any line's conversion returns true; records counts every
    // non-blank, non-header line either way.
    if (convertLine(lineNumber, raw, writer.buffer())) outcome.lineCounted = true;
    ++outcome.records;
    writer.Commit();
    // No error is set here: a writer that failed stays failed, so the Flush below returns false
    // and the run ends as kWrite.
    if (writer.failed()) break;
  }
  if (!writer.Flush()) outcome.error = RunError::kWrite;
  progress.Finish(reader.consumed());
  return outcome;
}

void CopyHeaderLine(std::string_view line, std::string& out) {
  out.append(line);
  out.append("\r\n");
}

RunOutcome ConvertFiles(const std::string& inputPath, const std::string& outputPath, const StreamConversion& convert) {
  RunOutcome outcome;
  if (SameFile(inputPath, outputPath)) {
    outcome.error = RunError::kSameFile;
    return outcome;
  }
  FdSource in = FdSource::OpenFile(inputPath);
  if (!in.ok()) {
    outcome.error = RunError::kInputOpen;
    return outcome;
  }
  FdSink out = FdSink::CreateFile(outputPath);
  if (!out.ok()) {
    outcome.error = RunError::kOutputCreate;
    return outcome;
  }
  outcome = convert(in, out, FileSizeOf(inputPath));
  // A close failure counts only when the run had no error of its own, so a cancel or a read error
  // is not replaced by kWrite.
  if (!out.Close() && outcome.error == RunError::kNone) outcome.error = RunError::kWrite;
  if (LeavesIncompleteOutput(outcome.error)) RemoveIncompleteOutput(outputPath);
  return outcome;
}

bool LeavesIncompleteOutput(RunError e) {
  return e == RunError::kRead || e == RunError::kWrite || e == RunError::kConversionFailed;
}

void RemoveIncompleteOutput(const std::string& path) {
  struct stat st {};
  // lstat does not follow a symbolic link, so a link at the output path is not deleted and neither
  // is its target.
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
}

}  // namespace tessaro
