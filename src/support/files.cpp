/*
 * Wraps POSIX stat and unlink to check, size and delete files by name.
 */
#include "support/files.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include "support/text.hpp"

namespace tessaro {

bool FileThere(const std::string& name) {
  struct stat st {};
  if (name.empty() || ::stat(name.c_str(), &st) != 0) return false;
  // stat follows symbolic links; devices, pipes and sockets count as absent.
  return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode);
}

std::uint64_t FileSizeOf(const std::string& name) {
  struct stat st {};
  if (name.empty() || ::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return static_cast<std::uint64_t>(st.st_size);
}

void DeleteIfExists(const std::string& name) {
  if (FileThere(name)) ::unlink(name.c_str());
}

std::string AddBackslash(std::string_view dir) {
  std::string out(dir);
  if (TrimStr(dir).empty()) return out;
  // Either separator style counts as an ending, so a path that already ends in a backslash is left
  // alone.
  if (out.back() == '/' || out.back() == '\\') return out;
  out.push_back(kPathSeparator);
  return out;
}

}  // namespace tessaro
