/*
 * Converts between Windows-1252 byte strings and QString by way of UTF-8. ToCp1252 first converts
 * the whole text, and only if that fails goes one character at a time.
 */
#include "app/gui/qt_text.hpp"

#include "support/cp1252.hpp"

namespace tessaro {

QString FromCp1252(std::string_view text) { return QString::fromStdString(Cp1252ToUtf8(text)); }

std::string ToCp1252(const QString& text) {
  std::string out;
  if (Utf8ToCp1252(text.toStdString(), out)) return out;
  out.clear();
  std::string one;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A surrogate pair is converted as one piece, so a character outside the basic plane yields
    // one "?".
    const bool pair = text[i].isHighSurrogate() && i + 1 < text.size();
    const QString piece = pair ? text.mid(i, 2) : text.mid(i, 1);
    if (pair) ++i;
    out += Utf8ToCp1252(piece.toStdString(), one) ? one : std::string("?");
  }
  return out;
}

}  // namespace tessaro
