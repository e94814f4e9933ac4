/*
 * Fills the shared check-dialog frame for the creditor identifier: one constant kind record
 * supplies captions, field name, help context and CheckCiField, and ShowCiCheckDialog runs the
 * dialog modally.
 */
#include "forms/check_forms.hpp"

#include "dialogs/ci_check.hpp"

namespace tessaro {

namespace {

const CheckDialogKind kCiCheckKind{
    "TCICheckTS",
    QStringLiteral("CI auf Gültigkeit prüfen"),
    QStringLiteral("Creditor Identifier (CI) prüfen"),
    QStringLiteral("&CI"),
    "ECI",
    kCiCheckHelpContext,
    &CheckCiField,
};

}  // namespace

TCICheckTS::TCICheckTS(GuiContext& context, const CountryTable& countries, QWidget* parent)
    : TCheckDialog(context, countries, kCiCheckKind, parent), ECI(Field) {}

int ShowCiCheckDialog(GuiContext& context, const CountryTable& countries, QWidget* owner) {
  TCICheckTS dialog(context, countries, owner);
  return dialog.exec();
}

}  // namespace tessaro
