// platform/paths: the per-user directories of the program and file identity.
#pragma once

#include <string>

namespace tessaro {

// The directory for files shared between starts (edition marker copy, field definitions):
// `publicVar` when it is not empty, otherwise `xdgDataHome`/tessaro, otherwise
// `home`/.local/share/tessaro. Arguments are the values of the environment variables PUBLIC,
// XDG_DATA_HOME and HOME (empty when unset).
std::string PublicDirectoryFrom(const std::string& publicVar, const std::string& xdgDataHome,
                                const std::string& home);
// The same from the process environment (HOME falls back to the password database).
std::string PublicDirectory();

// The directory for the instance lock and other per-session files: `xdgRuntimeDir`/tessaro
// when the variable is set, otherwise /tmp/tessaro-<uid>.
std::string RuntimeDirectoryFrom(const std::string& xdgRuntimeDir, unsigned uid);
std::string RuntimeDirectory();

// Creates the directory and its missing parents with `mode`; true when it exists afterwards.
bool EnsureDirectory(const std::string& dir, unsigned mode);

// True when both paths name the same file: the same device and inode when both exist,
// otherwise the same absolute, lexically normalised path. Empty paths are never the same.
bool SameFile(const std::string& a, const std::string& b);

// The current working directory, empty when it cannot be determined.
std::string CurrentDirectory();

}  // namespace tessaro
