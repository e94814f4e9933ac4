// The Qt Test suites of the windows. `tessaro_gui_tests SUITE [QtTest options]` runs one
// suite; without a suite name all of them run.
#include <QApplication>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "dialogs/controls.hpp"
#include "gui_suites.hpp"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Applied once, before any suite builds its widgets.
  tessaro::ApplyControlFont();
  const std::vector<std::pair<const char*, std::function<std::unique_ptr<QObject>()>>> suites = {
      {"controls", tessaro_gui_tests::MakeControlsSuite},
      {"dialogs", tessaro_gui_tests::MakeDialogsSuite},
      {"wait", tessaro_gui_tests::MakeWaitSuite},
      {"shell", tessaro_gui_tests::MakeShellSuite},
      {"mainwindow", tessaro_gui_tests::MakeMainWindowSuite},
      {"docs", tessaro_gui_tests::MakeDocsSuite},
      {"service", tessaro_gui_tests::MakeServiceSuite},
      {"banksearch", tessaro_gui_tests::MakeBankSearchSuite},
      {"manual", tessaro_gui_tests::MakeManualSuite},
      {"checks", tessaro_gui_tests::MakeCheckDialogsSuite},
      {"dkconversion", tessaro_gui_tests::MakeDkConversionSuite},
      {"freeconversion", tessaro_gui_tests::MakeFreeConversionSuite},
  };
  // A first argument starting with '-' is a Qt Test option, so no suite is chosen and every suite
  // runs; for example, `-v2` alone runs all twelve suites verbosely.
  const char* wanted = argc > 1 && argv[1][0] != '-' ? argv[1] : nullptr;
  // The remaining arguments go to Qt Test, behind the program name.
  std::vector<char*> rest{argv[0]};
  // Skips the suite name when one was given, so `manual -v2` passes only `-v2` to Qt Test.
  for (int i = wanted != nullptr ? 2 : 1; i < argc; ++i) rest.push_back(argv[i]);
  int failures = 0;
  bool found = false;
  for (const auto& [name, make] : suites) {
    if (wanted != nullptr && std::strcmp(wanted, name) != 0) continue;
    found = true;
    const std::unique_ptr<QObject> suite = make();
    // qExec returns the number of failed tests, and the sum over all suites that ran decides the
    // exit code.
    failures += QTest::qExec(suite.get(), static_cast<int>(rest.size()), rest.data());
  }
  // Only reachable with a name that matched no entry, because without a name every suite sets
  // found.
  if (!found) {
    std::fprintf(stderr, "unknown suite %s\n", wanted);
    return 2;
  }
  // The exit code is 0 when all tests passed, 1 when any failed, and 2 for an unknown suite.
  return failures == 0 ? 0 : 1;
}
