// The bank search on the sample installation, narrowed to a place as a user types it.
// The core's record headers come first: they have members named "slots", which Qt's keyword
// macro would otherwise rewrite.
#include "bankdir/bank_data.hpp"
#include "support/home_country.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "dialogs/bank_search.hpp"
#include "shots.hpp"

namespace tessaro {

void BankSearchShots(ShotStudio& studio, const Grab& grab) {
  BankData data(TESSARO_SAMPLE_DATA);
  CountryContext home;
  QWidget owner;
  owner.resize(551, 352);
  owner.show();
  TBLZ dialog(studio.context, data, home, BankSearchMode::kPickForDerivation, &owner);
  dialog.show();
  grab(QStringLiteral("bank-search"), &dialog);
  // Typed as a user does: the list narrows when the last key is released.
  dialog.EName->setText(QStringLiteral("Berlin"));
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_N, Qt::NoModifier, QStringLiteral("n"));
  QApplication::sendEvent(dialog.EName, &release);
  grab(QStringLiteral("bank-search-berlin"), &dialog);
  dialog.reject();
}

}  // namespace tessaro
