// The manual determination on the sample installation: an IBAN derived for a Cologne account
// (shown in groups of four), and the "Warum?" window explaining it.
// The core's record headers come first: they have members named "slots", which Qt's keyword
// macro would otherwise rewrite.
#include "bankdir/bank_data.hpp"

#include <QWidget>

#include "app/gui/window_routines.hpp"
#include "dialogs/manual.hpp"
#include "shots.hpp"

namespace tessaro {

void ManualShots(ShotStudio& studio, const Grab& grab) {
  BankData data(TESSARO_SAMPLE_DATA);
  const std::string publicDir = studio.work.path().toStdString();
  WriteIbanDisplaySwitch(publicDir, true);
  // The notes of the derivation would open message boxes over the picture; the shot shows
  // the dialog once they have been read.
  MessagePresenter* presenter = studio.messages.Presenter();
  studio.messages.SetPresenter(nullptr);
  QWidget owner;
  owner.resize(551, 352);
  owner.show();
  {
    TManuelTS dialog(studio.context, data, publicDir, &owner);
    dialog.show();
    // Active, as a user sees it: the fields then follow the focus as it moves.
    dialog.activateWindow();
    WaitMs(30);
    dialog.EBLZ->setText(QStringLiteral("370 400 44"));
    dialog.FeldTest(dialog.EBLZ);
    dialog.EKonto->setText(QStringLiteral("9091828"));
    dialog.FeldTest(dialog.EKonto);
    dialog.BOK->setFocus();  // where Tab out of the account field leaves it
    grab(QStringLiteral("manual"), &dialog);
    TWarumTS why(studio.context, dialog.Explanation(), &dialog);
    grab(QStringLiteral("manual-warum"), &why);
  }
  studio.messages.SetPresenter(presenter);
}

}  // namespace tessaro
