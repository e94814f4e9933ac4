// Fuzzes the request file check on a file of arbitrary bytes, protocol writing included.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "convert/check_hin.hpp"
#include "fuzz_workdir.hpp"

using namespace tessaro;

namespace {

// One directory per process is shared by every run of the target.
const std::string& WorkDir() { return FuzzWorkDir("checkhin-fuzz"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string in = WorkDir() + "/hin.txt";
  const std::string out = WorkDir() + "/rueck.txt";
  const std::string protocol = WorkDir() + "/" + kProtocolFileName;
  // The protocol is removed before each run, so any protocol found afterwards was written for this
  // input.
  std::filesystem::remove(protocol);
  // The temporary stream closes at the end of the statement, so the bytes are on disk before
  // CheckHinFile reads them.
  std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  const int variant = CheckHinFile(in, out).variant();
  if (variant < -1 || variant > 1) std::abort();
  if (std::filesystem::exists(protocol)) {
    std::ifstream p(protocol, std::ios::binary);
    std::string first;
    std::getline(p, first);
    // getline stops at LF, so a CRLF line keeps its '\r', and the comparison expects it.
    if (first != "Beim Einlesen der IBAN-hin-Datei sind Fehler aufgetreten.\r") std::abort();
  }
  return 0;
}
