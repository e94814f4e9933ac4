// The main window on the sample installation (bank data, edition picture), before and after
// the disclaimer.
// The core's record headers come first: they have members named "slots", which Qt's keyword
// macro would otherwise rewrite.
#include "bankdir/bank_data.hpp"

#include "app/gui/main_window.hpp"
#include "shots.hpp"

namespace tessaro {

void MainWindowShots(ShotStudio& studio, const Grab& grab) {
  BankData data(TESSARO_SAMPLE_DATA);
  MainWindowServices services;
  services.data = &data;
  services.messages = &studio.messages;
  services.help = &studio.help;
  services.wait = &studio.wait;
  services.editionNo = 0;  // the sample installation has no marker file
  services.workDir = TESSARO_SAMPLE_DATA;
  services.showDisclaimer = [](GuiContext&, QWidget*) { return true; };
  // A day within the sample data's validity, so no update question comes up.
  services.today = [] { return DateFromCivil(2025, 7, 1); };
  TTS_OR_KM window(std::move(services));
  window.SetUp();
  grab(QStringLiteral("main-window-locked"), &window);
  window.TimerFired();
  grab(QStringLiteral("main-window"), &window);
  window.close();
}

}  // namespace tessaro
