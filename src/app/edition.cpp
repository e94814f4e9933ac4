/*
 * Picks the edition number from a 16-byte marker file. The marker's name comes from the last
 * edition picture found in the working directory. SelectEdition reads the marker from the working
 * directory, or from the public directory when it cannot be opened there, copies it into the
 * public directory when no file of that name lies there yet, and returns its byte 12.
 */
#include "app/edition.hpp"

#include <cstring>

#include "convert/line_io.hpp"
#include "platform/paths.hpp"
#include "support/files.hpp"

namespace tessaro {

const std::array<EditionPicture, 5> kEditionPictures = {{
    {"MorvaBackground.bmp", "Morva-Tessaro.dat"},
    {"BoreaHintergrund.bmp", "Borea-Tessaro.dat"},
    {"CirraBack.jpg", "Cirra-Tessaro.dat"},
    {"DelvaBackGround.bmp", "Delva-Tessaro.dat"},
    {"EstraBackGround.bmp", "Estra-Tessaro.dat"},
}};

namespace {

// Reads up to 16 bytes over the record; false only when the file cannot be opened. A short
// file leaves the remaining bytes as they were.
bool ReadMarker(const std::string& path, EditionMarker& marker) {
  FdSource in = FdSource::OpenFile(path);
  if (!in.ok()) return false;
  // `have` may stay below 16; only that many bytes overwrite the marker, so a file shorter than 13
  // bytes leaves byte 12 at the zero that SelectEdition set.
  char buf[sizeof(EditionMarker)];
  std::size_t have = 0;
  while (have < sizeof buf) {
    const std::ptrdiff_t got = in.Read(buf + have, sizeof buf - have);
    if (got <= 0) break;
    have += static_cast<std::size_t>(got);
  }
  std::memcpy(&marker, buf, have);
  return true;
}

}  // namespace

std::string MarkerNameFromPictures(const std::string& workDir) {
  std::string name;
  for (const EditionPicture& p : kEditionPictures)
    if (FileThere(AddBackslash(workDir) + p.picture)) name = p.marker;
  return name;
}

std::uint8_t SelectEdition(const std::string& workDir, const std::string& publicDir, const std::string& markerName) {
  if (markerName.empty()) return 0;
  EditionMarker marker{};
  const std::string publicPath = AddBackslash(publicDir) + markerName;
  // The public copy is read only when the working copy cannot be opened; a working copy that opens
  // but is short still wins.
  if (!ReadMarker(AddBackslash(workDir) + markerName, marker) && !ReadMarker(publicPath, marker)) return 0;
  // All 16 bytes are written, including the zeros kept for a short source file.
  if (!publicDir.empty() && !FileThere(publicPath)) {
    EnsureDirectory(publicDir, 0755);
    FdSink out = FdSink::CreateFile(publicPath);
    if (out.ok()) out.Write(reinterpret_cast<const char*>(&marker), sizeof marker);
  }
  return marker.edition;
}

}  // namespace tessaro
