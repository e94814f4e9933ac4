// The core's headers come first, before Qt's keyword macros are defined.
#include "forms/check_forms.hpp"
#include "forms/form_outcome.hpp"
#include "iban/country_table.hpp"

#include "dialogs/check_dialog.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QStyle>
#include <QValidator>
#include <QVBoxLayout>

#include "app/gui/qt_text.hpp"
#include "app/messages.hpp"

namespace tessaro {

namespace {

// Letters, digits and blanks. Other white space (a tab, the fixed blank of a document) counts
// as a blank, so a text copied from a form or a PDF pastes in one piece.
class PrintedFormValidator : public QValidator {
 public:
  PrintedFormValidator(int maxLength, QObject* parent) : QValidator(parent), maxLength_(maxLength) {}

  State validate(QString& input, int& /*pos*/) const override {
    input = input.toUpper();
    for (QChar& c : input)
      if (c.isSpace()) c = u' ';
    if (input.size() > maxLength_) return Invalid;
    for (const QChar c : input)
      if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u' ')) return Invalid;
    return Acceptable;
  }

 private:
  int maxLength_;
};

}  // namespace

TCheckDialog::TCheckDialog(GuiContext& context, const CountryTable& countries, const CheckDialogKind& kind,
                           QWidget* parent)
    : TKMDialog(context, kind.helpContext, parent), countries_(countries), kind_(kind) {
  setObjectName(QString::fromLatin1(kind.objectName));
  setWindowTitle(kind.caption);

  Gruppe1 = new TKMGruppe(kind.groupCaption, this);
  KMLabel1 = new TKMLabel(kind.fieldLabel, Gruppe1);
  Field = new TKMEdit(Gruppe1);
  Field->setObjectName(QString::fromLatin1(kind.fieldName));
  Field->setMaxLength(static_cast<int>(kCheckFieldMaxLength));
  // Wide enough for a German IBAN in its printed form with room to spare.
  Field->setMinimumWidth(ScalePx(220, this));
  KMLabel1->setBuddy(Field);
  connect(Field, &TKMEdit::dlgCode, this, &TCheckDialog::CheckFeld);
  auto* row = new QHBoxLayout(Gruppe1);
  row->addWidget(KMLabel1);
  row->addWidget(Field, 1);

  BOK = new TKMButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("&Prüfen"), this);
  BOK->setObjectName(QStringLiteral("BOK"));
  BOK->setDefault(true);
  BAbbruch = MakeCancelButton(QStringLiteral("&Abbrechen"));
  BHilfe = MakeHelpButton();
  // The check's result is its message; the dialog stays open for the next text.
  connect(BOK, &QPushButton::clicked, this, [this] { AllFeldOK(); });

  QHBoxLayout* buttons = ButtonRow({}, {BOK, BAbbruch, BHilfe});

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Gruppe1);
  layout->addStretch(1);
  layout->addLayout(buttons);
  setMinimumSize(ScaleSize(303, 116, this));
  FixSize();

  setTabOrder(Field, BOK);
  setTabOrder(BOK, BAbbruch);
  setTabOrder(BAbbruch, BHilfe);
  Field->setFocus();
}

void TCheckDialog::SetUp() {
  SetHelpContext(kind_.helpContext);
  // The character rule belongs to the field; the field's general rule it replaces goes now.
  const QValidator* general = Field->validator();
  Field->setValidator(new PrintedFormValidator(static_cast<int>(kCheckFieldMaxLength), Field));
  delete general;
}

void TCheckDialog::CheckFeld(TKMEdit* sender) { FeldTest(sender); }

bool TCheckDialog::FeldTest(TKMEdit* field) {
  if (field != Field) return true;
  const FieldOutcome outcome = kind_.check(countries_, ToCp1252(field->text()));
  ShowOutcome(outcome);
  return !outcome.refused;
}

bool TCheckDialog::AllFeldOK() {
  for (TKMEdit* field : findChildren<TKMEdit*>())
    if (!FeldTest(field)) return false;
  return true;
}

void TCheckDialog::ShowOutcome(const FieldOutcome& outcome) {
  MessageService* messages = Context().messages;
  if (messages != nullptr) {
    for (const FormMessage& m : outcome.messages) {
      for (std::size_t n = 0; n < m.params.size(); ++n) messages->SetMsgParam(static_cast<int>(n + 1), m.params[n]);
      messages->ShowMsg(static_cast<QWidget*>(this), m.number);
    }
  }
  if (!outcome.messages.empty()) Field->setFocus();
}

}  // namespace tessaro
