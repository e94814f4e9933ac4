/*
 * Makes the IBAN check a TCheckDialog with its own kind record: object name, captions, field name,
 * help context and CheckIbanField as the check to run; EIBAN is the base's Field under its own
 * name.
 */
#include "forms/check_forms.hpp"

#include "dialogs/iban_check.hpp"

namespace tessaro {

namespace {

const CheckDialogKind kIbanCheckKind{
    "TIBANCheckTS",
    QStringLiteral("IBAN auf Gültigkeit prüfen"),
    QStringLiteral("IBAN prüfen"),
    QStringLiteral("&IBAN"),
    "EIBAN",
    kIbanCheckHelpContext,
    &CheckIbanField,
};

}  // namespace

TIBANCheckTS::TIBANCheckTS(GuiContext& context, const CountryTable& countries, QWidget* parent)
    : TCheckDialog(context, countries, kIbanCheckKind, parent), EIBAN(Field) {}

int ShowIbanCheckDialog(GuiContext& context, const CountryTable& countries, QWidget* owner) {
  TIBANCheckTS dialog(context, countries, owner);
  return dialog.exec();
}

}  // namespace tessaro
