/*
 * Writes the source next to the target in binary mode, so its CR LF line ends and Windows-1252
 * bytes reach the file unchanged, then compiles it into the target.
 */
#include <QDir>
#include <fstream>

#include "app/messages.hpp"
#include "gui_suites.hpp"

namespace tessaro_gui_tests {

std::string CompileMessages(const QTemporaryDir& dir, const std::string& source) {
  const std::string sourcePath = QDir(dir.path()).filePath(QStringLiteral("TSMsg.txt")).toStdString();
  const std::string target = QDir(dir.path()).filePath(QStringLiteral("TSMsg.ts")).toStdString();
  // The stream is a temporary, so it is flushed and closed before CompileMsgFile reads the file.
  std::ofstream(sourcePath, std::ios::binary) << source;
  if (!tessaro::CompileMsgFile(sourcePath, target, dir.path().toStdString(), tessaro::Today())) return {};
  return target;
}

}  // namespace tessaro_gui_tests
