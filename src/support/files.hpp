// support/files: existence, size and deletion of files, and directory joins.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessaro {

// The directory separator of this platform.
inline constexpr char kPathSeparator = '/';

// True when a regular file or a directory of that name exists.
bool FileThere(const std::string& name);
// Size in bytes, 0 when there is no such file.
std::uint64_t FileSizeOf(const std::string& name);
// Deletes the file when it is there; errors are ignored.
void DeleteIfExists(const std::string& name);
// `dir` with the directory separator appended, unless it is blank or already ends with one.
std::string AddBackslash(std::string_view dir);

}  // namespace tessaro
