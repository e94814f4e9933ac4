// app/gui/qt_text: the edge between the core's Windows-1252 texts and Qt's strings.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace tessaro {

QString FromCp1252(std::string_view text);
// Characters that Windows-1252 cannot hold become "?" (the entry fields refuse them anyway).
std::string ToCp1252(const QString& text);

}  // namespace tessaro
