#include "app/gui/run_window.hpp"

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>

#include "app/gui/help_window.hpp"
#include "app/gui/main_window.hpp"
#include "app/gui/qt_presenter.hpp"
#include "app/help_map.hpp"
#include "app/main_actions.hpp"
#include "app/messages.hpp"
#include "app/program.hpp"
#include "bankdir/bank_data.hpp"
#include "dialogs/bank_search.hpp"
#include "dialogs/controls.hpp"
#include "dialogs/wait_form.hpp"
#include "support/files.hpp"
#include "support/home_country.hpp"

namespace tessaro {

int RunMainWindow(ProgramState& state) {
  // Without a display Qt would fall back to a platform nobody sees and wait there for ever.
  if (!WindowSystemAvailable(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"))) {
    std::fprintf(stderr, "%s\n", kMsgNoDisplay);
    return 0;
  }
  static int argc = 1;
  static char name[] = "tessaro";
  static char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  ApplyControlFont();

  // Every data file is addressed relative to the working directory of the start.
  const std::string& work = state.startDirectory;
  const std::string workPrefix = work.empty() ? std::string() : AddBackslash(work);
  GenerateHelpMap(work, workPrefix + kHelpMapOutputDir);
  BankData data(work.empty() ? "." : work);

  MessageService messages;
  CompileMessageSourceIfPresent(work, Today());
  messages.OpenMsgFile(workPrefix + kMsgFileName);
  QtMessagePresenter presenter;
  messages.SetPresenter(&presenter);

  HelpWindows help(FindHelpDirectory(QString::fromStdString(work), QCoreApplication::applicationDirPath()));
  WaitState wait(&messages);

  MainWindowServices services;
  services.data = &data;
  services.messages = &messages;
  services.help = &help;
  services.wait = &wait;
  services.editionNo = state.editionNo;
  services.workDir = work;
  // From the menu the bank search only looks a bank up: the main window has no field to fill.
  services.dialogs[FunctionDialog::kBankSearch] = [&data](GuiContext& context, QWidget* owner, int) {
    CountryContext home;
    ShowBankSearch(context, data, home, owner, BankSearchMode::kLookUp);
  };
  TTS_OR_KM window(std::move(services));
  window.show();
  QApplication::exec();
  return 0;
}

}  // namespace tessaro
