// Fuzzes the batch command line. The input is split into arguments at LF. Slashes become
// underscores and the process works in a private temporary directory, so that whatever file
// names the fuzzer invents are created there and nowhere else.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/batch.hpp"
#include "platform/paths.hpp"

using namespace tessaro;

namespace {

std::string& WorkDir() {
  static std::string dir;
  return dir;
}

void EnterWorkDir() {
  if (!WorkDir().empty()) return;
  std::string t = (std::filesystem::temp_directory_path() / "batchparams-fuzz-XXXXXX").string();
  if (::mkdtemp(t.data()) == nullptr || ::chdir(t.c_str()) != 0) std::abort();
  WorkDir() = t;
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(WorkDir(), ec);
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  EnterWorkDir();
  std::string text(reinterpret_cast<const char*>(data), size);
  std::replace(text.begin(), text.end(), '/', '_');
  text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
  std::vector<std::string> args;
  std::size_t pos = 0;
  while (pos <= text.size() && args.size() < 16) {
    const std::size_t e = std::min(text.find('\n', pos), text.size());
    args.push_back(text.substr(pos, e - pos));
    pos = e + 1;
  }
  // A request file for the arguments to find.
  if (FILE* f = std::fopen("hin.txt", "wb")) std::fclose(f);

  const BatchParams p = ParseBatchParams(args);
  if (p.batchMode != (!p.inputPath.empty() && !p.outputPath.empty())) std::abort();
  if (p.inputPath.size() > kMaxBatchPath || p.outputPath.size() > kMaxBatchPath) std::abort();
  if (p.batchMode && SameFile(p.inputPath, p.outputPath)) std::abort();

  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(".", ec)) std::filesystem::remove_all(e.path(), ec);
  return 0;
}
