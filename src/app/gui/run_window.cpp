#include "app/gui/run_window.hpp"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "app/gui/help_window.hpp"
#include "app/gui/main_window.hpp"
#include "app/gui/qt_presenter.hpp"
#include "app/data_deriver.hpp"
#include "app/help_map.hpp"
#include "app/main_actions.hpp"
#include "app/messages.hpp"
#include "app/program.hpp"
#include "bankdir/bank_data.hpp"
#include "dialogs/bank_search.hpp"
#include "dialogs/ci_check.hpp"
#include "dialogs/controls.hpp"
#include "dialogs/country_list.hpp"
#include "dialogs/dk_conversion.hpp"
#include "dialogs/free_conversion.hpp"
#include "dialogs/iban_check.hpp"
#include "dialogs/manual.hpp"
#include "dialogs/wait_form.hpp"
#include "platform/paths.hpp"
#include "support/files.hpp"
#include "support/home_country.hpp"

namespace tessaro {

namespace {

volatile std::sig_atomic_t stopRequested = 0;

// The one window loop of both modes. In service mode the window is never shown and opens
// neither message file nor help: it only answers the calling program.
int RunWindowLoop(ProgramState& state, bool serviceMode) {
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
  if (!serviceMode) messages.OpenMsgFile(workPrefix + kMsgFileName);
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
  services.runtimeDir = state.runtimeDirectory;
  services.clientWindow = serviceMode ? state.params.clientWindow : 0;
  // From the menu the bank search only looks a bank up: the main window has no field to fill.
  services.dialogs[FunctionDialog::kBankSearch] = [&data](GuiContext& context, QWidget* owner, int) {
    CountryContext home;
    ShowBankSearch(context, data, home, owner, BankSearchMode::kLookUp);
  };
  // The manual derivation keeps its IBAN display switch in the field definition file, which
  // lies in the public directory beside the free-format selections.
  services.dialogs[FunctionDialog::kManualDerivation] = [&data](GuiContext& context, QWidget* owner, int) {
    ShowManualDialog(context, data, PublicDirectory(), owner);
  };
  // The check and list dialogs read the country table the window loads on its first
  // activation; the window exists by the time a menu entry can open them.
  const CountryTable* countries = nullptr;
  services.dialogs[FunctionDialog::kIbanCheck] = [&countries](GuiContext& context, QWidget* owner, int) {
    ShowIbanCheckDialog(context, *countries, owner);
  };
  services.dialogs[FunctionDialog::kCiCheck] = [&countries](GuiContext& context, QWidget* owner, int) {
    ShowCiCheckDialog(context, *countries, owner);
  };
  services.dialogs[FunctionDialog::kCountryList] = [&countries](GuiContext& context, QWidget* owner, int mode) {
    ShowCountryList(context, *countries, owner, mode);
  };
  services.dialogs[FunctionDialog::kDkConversion] = [&data, &work](GuiContext& context, QWidget* owner, int) {
    DkConversionServices dk;
    dk.makeDeriver = DataDeriverFactory(data);
    dk.dataReady = [&data] { return data.Open(); };
    dk.startDirectory = QString::fromStdString(work);
    ShowDkConversion(context, std::move(dk), owner);
  };
  // The field selections of the free format live in the public directory, shared by all starts.
  services.dialogs[FunctionDialog::kFreeConversion] = [&data, &work](GuiContext& context, QWidget* owner, int) {
    FreeConversionServices free;
    free.makeDeriver = DataDeriverFactory(data);
    free.dataReady = [&data] { return data.Open(); };
    free.startDirectory = QString::fromStdString(work);
    free.publicDir = PublicDirectory();
    ShowFreeConversion(context, std::move(free), owner);
  };
  TTS_OR_KM window(std::move(services));
  countries = &window.Countries();
  QTimer stopPoll;
  if (serviceMode) {
    if (window.Endpoint() == nullptr) {
      std::fprintf(stderr, "tessaro: the service window could not be opened in %s\n", state.runtimeDirectory.c_str());
      return 0;
    }
    // The hidden window gets no activation from the window system; its set-up runs as soon
    // as the loop does.
    QTimer::singleShot(0, &window, &TTS_OR_KM::SetUp);
    struct sigaction stop {};
    stop.sa_handler = [](int) { stopRequested = 1; };
    ::sigaction(SIGTERM, &stop, nullptr);
    ::sigaction(SIGINT, &stop, nullptr);
    // A hidden window's close does not end the loop by itself (it was never the last visible
    // window), so the loop ends here once a close message or a signal has shut it down.
    QObject::connect(&stopPoll, &QTimer::timeout, &window, [&window] {
      if (stopRequested != 0) window.close();
      if (window.ShutDown()) QApplication::quit();
    });
    stopPoll.start(200);
  } else {
    window.show();
  }
  QApplication::exec();
  return 0;
}

}  // namespace

int RunMainWindow(ProgramState& state) { return RunWindowLoop(state, false); }

int RunServiceWindow(ProgramState& state) { return RunWindowLoop(state, true); }

}  // namespace tessaro
