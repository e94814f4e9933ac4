// Factories of the Qt Test suites, and small helpers they share.
#pragma once

#include <QObject>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>

namespace tessaro_gui_tests {

std::unique_ptr<QObject> MakeControlsSuite();
std::unique_ptr<QObject> MakeDialogsSuite();
std::unique_ptr<QObject> MakeWaitSuite();
std::unique_ptr<QObject> MakeShellSuite();
std::unique_ptr<QObject> MakeMainWindowSuite();
std::unique_ptr<QObject> MakeDocsSuite();
std::unique_ptr<QObject> MakeServiceSuite();
std::unique_ptr<QObject> MakeBankSearchSuite();
std::unique_ptr<QObject> MakeManualSuite();
std::unique_ptr<QObject> MakeCheckDialogsSuite();
std::unique_ptr<QObject> MakeDkConversionSuite();
std::unique_ptr<QObject> MakeFreeConversionSuite();

// Compiles a message source (Windows-1252 text, lines joined with CR LF) into "TSMsg.ts"
// inside `dir` and gives its path; empty when compiling failed.
std::string CompileMessages(const QTemporaryDir& dir, const std::string& source);

}  // namespace tessaro_gui_tests
