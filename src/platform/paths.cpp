/*
 * Computes the program's per-user directories from environment values: pure ...From functions take
 * the values as arguments and thin wrappers read the process environment. Helpers create directory
 * chains and compare two paths by file identity.
 */
#include "platform/paths.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tessaro {

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? std::string(v) : std::string();
}

std::string HomeDirectory() {
  std::string home = Env("HOME");
  if (!home.empty()) return home;
  // The password database is consulted only when HOME is unset or empty; the result is empty when
  // neither gives a directory.
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
  return std::string();
}

std::string Join(const std::string& dir, const char* name) {
  // Avoids a doubled slash: both /run/x/ and /run/x give /run/x/tessaro.
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

}  // namespace

std::string PublicDirectoryFrom(const std::string& publicVar, const std::string& xdgDataHome,
                                const std::string& home) {
  if (!publicVar.empty()) return publicVar;
  if (!xdgDataHome.empty()) return Join(xdgDataHome, "tessaro");
  return Join(home, ".local/share/tessaro");
}

std::string PublicDirectory() { return PublicDirectoryFrom(Env("PUBLIC"), Env("XDG_DATA_HOME"), HomeDirectory()); }

std::string RuntimeDirectoryFrom(const std::string& xdgRuntimeDir, unsigned uid) {
  if (!xdgRuntimeDir.empty()) return Join(xdgRuntimeDir, "tessaro");
  return "/tmp/tessaro-" + std::to_string(uid);
}

std::string RuntimeDirectory() { return RuntimeDirectoryFrom(Env("XDG_RUNTIME_DIR"), ::getuid()); }

bool EnsureDirectory(const std::string& dir, unsigned mode) {
  if (dir.empty()) return false;
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  // Create the parents first, then this one.
  const std::size_t slash = dir.find_last_of('/', dir.size() > 1 ? dir.size() - 2 : 0);
  if (slash != std::string::npos && slash > 0) {
    // Parents get 0755; only the directory asked for gets `mode`.
    if (!EnsureDirectory(dir.substr(0, slash), 0755)) return false;
  }
  // EEXIST is accepted because another process may create the directory between stat and mkdir;
  // the final stat confirms it is a directory.
  if (::mkdir(dir.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return false;
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool SameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  struct stat sa {};
  struct stat sb {};
  const bool ea = ::stat(a.c_str(), &sa) == 0;
  const bool eb = ::stat(b.c_str(), &sb) == 0;
  if (ea && eb) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  // One path exists and the other does not, so they cannot name the same file.
  if (ea != eb) return false;
  // Neither exists: the paths are compared as text after normalising, so a/./b and a/b match, but
  // symbolic links are not resolved.
  std::error_code ec;
  const auto pa = std::filesystem::absolute(a, ec).lexically_normal();
  if (ec) return false;
  const auto pb = std::filesystem::absolute(b, ec).lexically_normal();
  if (ec) return false;
  return pa == pb;
}

std::string CurrentDirectory() {
  std::error_code ec;
  auto p = std::filesystem::current_path(ec);
  return ec ? std::string() : p.string();
}

}  // namespace tessaro
