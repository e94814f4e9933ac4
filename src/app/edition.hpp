// app/edition: which branded edition the program shows. A marker file selects it; its name
// depends on which edition picture lies in the working directory, and a copy of the marker
// is kept in the public directory so that starts from other directories find it too.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tessaro {

// The marker file's 16 bytes; only byte 12 has a meaning, the rest is carried along.
struct EditionMarker {
  std::uint8_t reserved[12];
  std::uint8_t edition;
  std::uint8_t reserved2[3];
};
static_assert(sizeof(EditionMarker) == 16);

struct EditionPicture {
  const char* picture;
  const char* marker;
};
// Tested in this order; a later hit replaces an earlier one.
extern const std::array<EditionPicture, 5> kEditionPictures;

// The marker file name for the pictures present in `workDir`, empty when none is there.
std::string MarkerNameFromPictures(const std::string& workDir);

// Reads the marker from `workDir`, or from `publicDir` when it cannot be opened there, and
// returns byte 12 (0 when neither can be read or the file is too short). When read, and no
// file of that name lies in `publicDir`, the 16 bytes are copied there (errors ignored).
std::uint8_t SelectEdition(const std::string& workDir, const std::string& publicDir, const std::string& markerName);

}  // namespace tessaro
