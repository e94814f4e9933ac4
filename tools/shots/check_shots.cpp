// The IBAN check and the CI check after a check, with the message the check gave, and the
// country list in both modes, all on the sample installation's country table.
// The core's record headers come first, before Qt's keyword macros are defined.
#include "bankdir/bank_data.hpp"
#include "bankdir/lookups.hpp"
#include "iban/country_table.hpp"

#include <QDir>
#include <QWidget>

#include "app/gui/qt_presenter.hpp"
#include "dialogs/ci_check.hpp"
#include "dialogs/country_list.hpp"
#include "dialogs/iban_check.hpp"
#include "shots.hpp"

namespace tessaro {

namespace {

// Instead of waiting for a click, each box the dialog shows is saved as a picture under the
// name set before the check.
class GrabbingPresenter : public MessagePresenter {
 public:
  explicit GrabbingPresenter(const Grab& grab) : grab_(grab) {}
  QString nextName;

  int Present(void* owner, const MessageBox& box) override {
    const auto qbox = BuildQtMessageBox(static_cast<QWidget*>(owner), box);
    grab_(nextName, qbox.get());
    qbox->close();
    return 1;
  }

 private:
  const Grab& grab_;
};

// The text entered into the dialog's field (through its character rule, as typing or pasting
// does) and checked with "Prüfen"; the dialog is saved after the check, its message box as
// `name` plus "-message".
void TypeAndCheck(TCheckDialog& dialog, GrabbingPresenter& presenter, const QString& name, const QString& text,
                  const Grab& grab) {
  dialog.show();
  dialog.Field->clear();
  dialog.Field->insert(text);
  presenter.nextName = name + QStringLiteral("-message");
  dialog.BOK->click();
  grab(name, &dialog);
}

}  // namespace

void CheckShots(ShotStudio& studio, const Grab& grab) {
  BankData data(TESSARO_SAMPLE_DATA);
  CountryTable countries{};
  LoadCountryTable(data, countries);
  QWidget owner;
  owner.resize(551, 352);
  owner.show();

  // The main window's pictures close the message file when their window closes.
  if (!studio.messages.IsOpen())
    studio.messages.OpenMsgFile(QDir(studio.work.path()).filePath(QStringLiteral("TSMsg.ts")).toStdString());
  GrabbingPresenter presenter(grab);
  MessagePresenter* shown = studio.messages.Presenter();
  studio.messages.SetPresenter(&presenter);
  {
    TIBANCheckTS dialog(studio.context, countries, &owner);
    TypeAndCheck(dialog, presenter, QStringLiteral("iban-check-valid"), QStringLiteral("de27 1007 0000 0123 4566 00"),
                 grab);
    TypeAndCheck(dialog, presenter, QStringLiteral("iban-check-wrong-digits"),
                 QStringLiteral("DE28 1007 0000 0123 4566 00"), grab);
    dialog.reject();
  }
  {
    TCICheckTS dialog(studio.context, countries, &owner);
    TypeAndCheck(dialog, presenter, QStringLiteral("ci-check-valid"), QStringLiteral("DE98ZZZ09999999999"), grab);
    TypeAndCheck(dialog, presenter, QStringLiteral("ci-check-wrong-length"), QStringLiteral("NL37ZZZ12345678901"), grab);
    dialog.reject();
  }
  studio.messages.SetPresenter(shown);

  for (int mode : {1, 2}) {
    TLaenderTS dialog(studio.context, countries, mode, &owner);
    dialog.show();
    grab(mode == 1 ? QStringLiteral("country-list-iban") : QStringLiteral("country-list-sepa"), &dialog);
    dialog.reject();
  }
}

}  // namespace tessaro
