// Fuzz target for compiling a message text source: the input is the source. The compile must
// end, and what it produces must read back through the message service: each found message
// a box within its limits, numbers outside the index never found.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/messages.hpp"
#include "fuzz_workdir.hpp"

using namespace tessaro;

namespace {

const std::string& WorkDir() { return FuzzWorkDir("msgcompile-fuzz"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string source = WorkDir() + "/TSMsg.txt";
  const std::string target = WorkDir() + "/TSMsg.ts";
  {
    std::ofstream out(source, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  }
  if (!CompileMsgFile(source, target, WorkDir(), 150000)) __builtin_trap();  // a readable source always compiles
  MessageService service;
  if (!service.OpenMsgFile(target)) __builtin_trap();
  for (int n = 1; n <= 9; ++n) service.SetMsgParam(n, std::string(200, static_cast<char>('0' + n)));
  // Boxes for the numbers the index names, and for the numbers around its ends.
  std::string index(kMsgIndexSize, '\0');
  {
    std::ifstream in(target, std::ios::binary);
    if (!in.read(index.data(), static_cast<std::streamsize>(index.size()))) __builtin_trap();
  }
  std::vector<int> numbers = {-1, 0, kMaxMsgNumber, kMaxMsgNumber + 1};
  for (int n = 0; n <= kMaxMsgNumber; ++n)
    if (index.compare(static_cast<std::size_t>(n) * kMsgIndexEntrySize, 4, std::string(4, '\0')) != 0)
      numbers.push_back(n);
  for (const int number : numbers) {
    const MessageBox box = service.BuildMsgBox(number);
    if (box.body.size() > kMsgBodyLimit) __builtin_trap();
    if (box.found && (number < 0 || number > kMaxMsgNumber)) __builtin_trap();
    if (box.answers.empty()) __builtin_trap();
  }
  return 0;
}
