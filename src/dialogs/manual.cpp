// The core's record headers come first: they have members named "slots", which Qt's keyword
// macro would otherwise rewrite.
#include "bankdir/bank_data.hpp"
#include "bankdir/bank_search.hpp"
#include "convert/poslen.hpp"
#include "forms/manual_form.hpp"

#include "dialogs/manual.hpp"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStyle>
#include <QVBoxLayout>

#include "app/gui/qt_text.hpp"
#include "app/gui/window_routines.hpp"
#include "app/messages.hpp"
#include "dialogs/bank_search.hpp"

namespace tessaro {

namespace {

// The most digits BankCodeValidator lets through, blanks not counted; "12 34 5678" has ten
// characters but eight digits and passes.
constexpr int kBankCodeDigits = 8;
// Room for a bank code printed in groups ("370 400 44") with some blanks to spare.
constexpr int kBankCodeFieldLength = 16;
// Field lengths handed to SetRule; the IBAN field holds 30 characters although ShowCharacters
// sizes it on screen for 28.
constexpr int kAccountLength = 10;
constexpr int kBicLength = 11;
constexpr int kIbanFieldLength = 30;

// The bank code field takes what a printed form shows: digits in groups separated by blanks,
// at most eight digits. The check removes the blanks.
class BankCodeValidator : public QValidator {
 public:
  explicit BankCodeValidator(QObject* parent) : QValidator(parent) {}
  // Checks the length first, then counts digits. Any character other than an ASCII digit or a
  // blank makes the whole text Invalid, so the keystroke is refused. Intermediate is never
  // returned, so an empty or all-blank text is Acceptable. Example: "1234 5678 9" holds nine
  // digits and is Invalid.
  State validate(QString& input, int& /*pos*/) const override {
    if (input.size() > kBankCodeFieldLength) return Invalid;
    int digits = 0;
    for (QChar c : input) {
      // The code point test keeps out non-ASCII digits that isDigit would accept.
      if (c.isDigit() && c.unicode() < 0x80) ++digits;
      else if (c != u' ') return Invalid;
    }
    return digits <= kBankCodeDigits ? Acceptable : Invalid;
  }
};

// A field wide enough for `characters` of its font.
void ShowCharacters(QLineEdit* field, int characters) {
  // The width is the advance of `characters` zeros plus 12 scaled pixels. It is only a minimum, so
  // the layout may still widen the field.
  const QFontMetrics metrics(field->font());
  field->setMinimumWidth(metrics.horizontalAdvance(QString(characters, u'0')) + ScalePx(12, field));
}

// The field definition record with no free-format selection in it: that dialog then keeps its
// defaults.
PosLenRecord WithoutSelections() {
  // Every place and length of the selections is -1, stored into a zeroed record;
  // WriteIbanDisplaySwitch writes this record when no file can be read.
  PosLenRecord rec{};
  FreeSelections none;
  none.place.fill(-1);
  none.length.fill(-1);
  StoreSelections(rec, none);
  return rec;
}

}  // namespace

// False both when the file cannot be read and when the stored switch is 0.
bool ReadIbanDisplaySwitch(const std::string& publicDir) {
  PosLenRecord rec{};
  return ReadPosLen(publicDir, rec) && rec.displaySwitch != 0;
}

void WriteIbanDisplaySwitch(const std::string& publicDir, bool grouped) {
  // Starts from the "no selections" record, and the result of ReadPosLen is ignored: either way
  // displaySwitch is the only field set here before the record is written.
  PosLenRecord rec = WithoutSelections();
  ReadPosLen(publicDir, rec);  // the stored selections stay as they are
  rec.displaySwitch = grouped ? 1 : 0;
  WritePosLen(publicDir, rec);
}

// The state starts ungrouped; SetUp replaces it with one built from the stored switch.
TManuelTS::TManuelTS(GuiContext& context, BankData& bankData, std::string publicDir, QWidget* parent)
    : TKMDialog(context, kManualHelpContext, parent),
      data_(bankData),
      publicDir_(std::move(publicDir)),
      state_(std::make_unique<ManualState>(NewManualState(false))) {
  setObjectName(QStringLiteral("TManuelTS"));
  setWindowTitle(QStringLiteral("Ermittlung von BIC und IBAN"));

  Gruppe1 = new TKMGruppe(QStringLiteral("Bankverbindung"), this);
  const auto label = [this](const QString& caption, QWidget* buddy) {
    auto* l = new TKMLabel(caption, Gruppe1);
    if (buddy != nullptr) l->setBuddy(buddy);
    return l;
  };

  EBLZ = new TKMEdit(Gruppe1);
  EBLZ->setObjectName(QStringLiteral("EBLZ"));
  // SetRule installs the length limit for the field.
  EBLZ->SetRule(CharRule::kDigits, kBankCodeFieldLength);
  {
    // SetRule's validator is swapped for BankCodeValidator, which also allows blanks. The old one
    // is deleted only after the field points at the new one.
    const QValidator* digitsOnly = EBLZ->validator();
    EBLZ->setValidator(new BankCodeValidator(EBLZ));
    delete digitsOnly;
  }
  // The right button opens the bank search, so the field has no context menu of its own.
  EBLZ->setContextMenuPolicy(Qt::NoContextMenu);
  EBLZ->setToolTip(QStringLiteral("Doppelklick oder rechte Maustaste: Bank nach Ort suchen"));
  // eventFilter turns right or middle presses and double clicks in this field into the bank
  // search.
  EBLZ->installEventFilter(this);
  // Eleven digit widths, although the field accepts up to 16 characters.
  ShowCharacters(EBLZ, 11);

  EKonto = new TKMEdit(Gruppe1);
  EKonto->setObjectName(QStringLiteral("EKonto"));
  EKonto->SetRule(CharRule::kDigits, kAccountLength);
  ShowCharacters(EKonto, 11);

  EBIC = new TKMEdit(Gruppe1);
  EBIC->setObjectName(QStringLiteral("EBIC"));
  EBIC->SetRule(CharRule::kAny, kBicLength);
  EBIC->setReadOnly(true);
  EBIC->setFocusPolicy(Qt::ClickFocus);  // to copy it, not a stop on the way
  ShowCharacters(EBIC, 12);

  EIBAN = new TKMEdit(Gruppe1);
  EIBAN->setObjectName(QStringLiteral("EIBAN"));
  EIBAN->SetRule(CharRule::kAny, kIbanFieldLength);
  EIBAN->SetTrimmed(true);
  EIBAN->setReadOnly(true);
  EIBAN->setFocusPolicy(Qt::ClickFocus);
  ShowCharacters(EIBAN, 28);

  SBank1 = new TKMLabel(QString(), Gruppe1);
  SBank1->setObjectName(QStringLiteral("SBank1"));
  SBank2 = new TKMLabel(QString(), Gruppe1);
  SBank2->setObjectName(QStringLiteral("SBank2"));
  SLand = new TKMLabel(QString(), Gruppe1);
  SLand->setObjectName(QStringLiteral("SLand"));

  BAnsicht = new TKMButton(QStringLiteral("A"), Gruppe1);
  BAnsicht->setObjectName(QStringLiteral("BAnsicht"));
  BAnsicht->setToolTip(QStringLiteral("IBAN in Papierform (Vierergruppen) oder elektronisch anzeigen"));
  BAnsicht->setAutoDefault(false);
  // Not a stop on the way, and a click keeps the focus where the user is typing.
  BAnsicht->setFocusPolicy(Qt::NoFocus);
  // The button is as tall as the IBAN field and six scaled pixels wider, so it lines up with row
  // 5.
  const int ansichtSide = EIBAN->sizeHint().height();
  BAnsicht->setFixedSize(ansichtSide + ScalePx(6, this), ansichtSide);

  auto* grid = new QGridLayout(Gruppe1);
  // Only column 2 stretches; SLand and the IBAN field (spanning columns 1 to 2) take the spare
  // width.
  grid->setColumnStretch(2, 1);
  grid->addWidget(label(QStringLiteral("&Bankleitzahl"), EBLZ), 0, 0);
  grid->addWidget(EBLZ, 0, 1);
  grid->addWidget(SLand, 0, 2, 1, 2);
  grid->addWidget(label(QStringLiteral("Bankname"), nullptr), 1, 0);
  grid->addWidget(SBank1, 1, 1, 1, 3);
  grid->addWidget(SBank2, 2, 1, 1, 3);
  grid->addWidget(label(QStringLiteral("BIC"), nullptr), 3, 0);
  grid->addWidget(EBIC, 3, 1);
  grid->addWidget(label(QStringLiteral("&Kontonummer"), EKonto), 4, 0);
  grid->addWidget(EKonto, 4, 1);
  grid->addWidget(label(QStringLiteral("IBAN"), nullptr), 5, 0);
  grid->addWidget(EIBAN, 5, 1, 1, 2);
  grid->addWidget(BAnsicht, 5, 3);

  BOK = new TKMButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("&Ermitteln"), this);
  BOK->setObjectName(QStringLiteral("BOK"));
  BOK->setDefault(true);
  BAbbruch = MakeCancelButton(QStringLiteral("Abbrechen"));
  BWarum = new TKMButton(QStringLiteral("&Warum?"), this);
  BWarum->setObjectName(QStringLiteral("BWarum"));
  BWarum->setAutoDefault(false);
  BWarum->setToolTip(QStringLiteral("Zeigt, welche Regel oder Nachfolge-Bankleitzahl das Ergebnis bestimmt hat"));
  // Disabled until Apply finds an explanation in the state.
  BWarum->setEnabled(false);
  BHilfe = MakeHelpButton();

  // Only the two editable fields are checked on dlgCode; EBIC and EIBAN are read-only and get
  // their text from Apply.
  connect(EBLZ, &TKMEdit::dlgCode, this, [this](TKMEdit* field) { FeldTest(field); });
  connect(EKonto, &TKMEdit::dlgCode, this, [this](TKMEdit* field) { FeldTest(field); });
  // The boolean result is dropped here; the outcome reaches the screen through Apply.
  connect(BOK, &QPushButton::clicked, this, [this] { AllFeldOK(); });
  connect(BAnsicht, &QPushButton::clicked, this, [this] { BAnsichtClick(); });
  connect(BWarum, &QPushButton::clicked, this, [this] { BWarumClick(); });

  QHBoxLayout* buttons = ButtonRow({BWarum}, {BOK, BAbbruch, BHilfe});

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Gruppe1);
  layout->addLayout(buttons);
  setMinimumWidth(ScalePx(409, this));
  FixSize();

  // The tab chain skips the read-only BIC and IBAN fields and BAnsicht, and ends at BWarum.
  setTabOrder(EBLZ, EKonto);
  setTabOrder(EKonto, BOK);
  setTabOrder(BOK, BAbbruch);
  setTabOrder(BAbbruch, BHilfe);
  setTabOrder(BHilfe, BWarum);
  EBLZ->setFocus();
}

TManuelTS::~TManuelTS() = default;

bool TManuelTS::eventFilter(QObject* watched, QEvent* e) {
  if (watched == EBLZ) {
    // Only right and middle presses are caught, so a left press still places the cursor; a double
    // click with any button is caught too. Returning true keeps the edit from also handling the
    // event.
    const bool otherButton = e->type() == QEvent::MouseButtonPress &&
                             (static_cast<QMouseEvent*>(e)->button() == Qt::RightButton ||
                              static_cast<QMouseEvent*>(e)->button() == Qt::MiddleButton);
    if (otherButton || e->type() == QEvent::MouseButtonDblClick) {
      MausClick();
      return true;
    }
  }
  return TKMDialog::eventFilter(watched, e);
}

void TManuelTS::SetUp() {
  *state_ = NewManualState(ReadIbanDisplaySwitch(publicDir_));
  SetHelpContext(kManualHelpContext);
  if (parentWidget() != nullptr) CenterWindow(parentWidget()->window(), this);
  // An outcome with only the set-up writes, no messages and no refusal, so Apply just fills the
  // controls.
  ManualOutcome shown;
  shown.writes = ManualSetUpWrites(*state_);
  Apply(shown);
}

// Unknown tags, including 0, give null, which callers treat as "no field".
TKMEdit* TManuelTS::FieldOfTag(int tag) const {
  switch (tag) {
    case kManualBankCodeTag: return EBLZ;
    case kManualAccountTag: return EKonto;
    case kManualBicTag: return EBIC;
    case kManualIbanTag: return EIBAN;
    default: return nullptr;
  }
}

namespace {

ManualFields FieldsOf(const TManuelTS& d) {
  return ManualFields{ToCp1252(d.EBLZ->Value()), ToCp1252(d.EKonto->Value()), ToCp1252(d.EBIC->Value()),
                      ToCp1252(d.EIBAN->Value())};
}

}  // namespace

bool TManuelTS::FeldTest(TKMEdit* field) {
  // Tag stays 0 for a field that is none of the four.
  int tag = 0;
  for (int t : {kManualBankCodeTag, kManualAccountTag, kManualBicTag, kManualIbanTag})
    if (FieldOfTag(t) == field) tag = t;
  // All four field texts go in, converted to CP1252, not only the checked one.
  const ManualOutcome outcome = CheckManualField(&data_, *state_, FieldsOf(*this), tag);
  Apply(outcome);
  // On a refusal Apply has already moved the focus to the field named by focusTag.
  return !outcome.refused;
}

bool TManuelTS::AllFeldOK() {
  const ManualOutcome outcome = CheckAllManualFields(&data_, *state_, FieldsOf(*this));
  Apply(outcome);
  return !outcome.refused;
}

void TManuelTS::Apply(const ManualOutcome& outcome) {
  const ManualWrites& w = outcome.writes;
  // An empty optional leaves the control as it is; an empty string clears it.
  const auto put = [](auto* control, const std::optional<std::string>& text) {
    if (text) control->setText(FromCp1252(*text));
  };
  put(EBLZ, w.bankCode);
  put(EKonto, w.account);
  put(EBIC, w.bic);
  put(SBank1, w.bankName);
  put(SBank2, w.bankPlace);
  put(SLand, w.countryName);
  // The IBAN stays empty while the messages about it are open.
  if (w.iban) EIBAN->clear();
  // Without a message service the messages are dropped, but the writes still happen.
  if (MessageService* messages = Context().messages; messages != nullptr) {
    for (const FormMessage& m : outcome.messages) {
      // Parameters are numbered from 1 and set before each message is shown.
      for (std::size_t i = 0; i < m.params.size(); ++i) messages->SetMsgParam(static_cast<int>(i) + 1, m.params[i]);
      messages->ShowMsg(static_cast<QWidget*>(this), m.number);
    }
  }
  // Written only after every message has been handed to the message service.
  put(EIBAN, w.iban);
  // Rechecked after every outcome, so the button follows the latest derivation.
  BWarum->setEnabled(!state_->explanation.empty());
  if (outcome.refused) {
    if (TKMEdit* field = FieldOfTag(outcome.focusTag); field != nullptr) field->setFocus(Qt::OtherFocusReason);
  }
}

void TManuelTS::MausClick() {
  // The IBAN is cleared before the search and stays empty when nothing is picked (ref 0) or the
  // picked record cannot be read.
  EIBAN->clear();
  const std::uint32_t ref = ShowBankSearch(Context(), data_, state_->country, this, BankSearchMode::kPickForDerivation);
  if (ref == 0) return;
  BankRecord picked{};
  if (!ReadBankRecord(data_, ref, picked)) return;
  Apply(ManualBankPicked(&data_, *state_, picked));
}

void TManuelTS::BAnsichtClick() {
  // The outcome is computed from the current state and fields. The new switch is written to the
  // file on every click, before the new form is shown.
  const ManualOutcome outcome = ToggleIbanDisplay(*state_, FieldsOf(*this));
  WriteIbanDisplaySwitch(publicDir_, state_->ibanGrouped);
  Apply(outcome);
}

bool TManuelTS::IbanGrouped() const { return state_->ibanGrouped; }

QStringList TManuelTS::Explanation() const {
  QStringList steps;
  // Each step is converted from CP1252.
  for (const std::string& step : state_->explanation) steps << FromCp1252(step);
  return steps;
}

void TManuelTS::BWarumClick() {
  const QStringList steps = Explanation();
  // Nothing opens when there is no explanation.
  if (steps.isEmpty()) return;
  // A modal child on the stack, gone when exec returns.
  TWarumTS window(Context(), steps, this);
  window.exec();
}

TWarumTS::TWarumTS(GuiContext& context, const QStringList& steps, QWidget* parent)
    : TKMDialog(context, kManualHelpContext, parent) {
  setObjectName(QStringLiteral("TWarumTS"));
  setWindowTitle(QStringLiteral("Warum? So kam das Ergebnis zustande"));
  auto* hinweis = new TKMLabel(QStringLiteral("Die Schritte der letzten Ermittlung, in ihrer Reihenfolge:"), this);
  MSchritte = new QPlainTextEdit(this);
  MSchritte->setObjectName(QStringLiteral("MSchritte"));
  MSchritte->setReadOnly(true);
  MSchritte->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  QStringList numbered;
  // Numbered from 1: steps "A" and "B" become "1. A" and "2. B" on separate lines.
  for (int i = 0; i < steps.size(); ++i) numbered << QStringLiteral("%1. %2").arg(i + 1).arg(steps[i]);
  MSchritte->setPlainText(numbered.join(u'\n'));
  hinweis->setBuddy(MSchritte);

  BSchliessen = new TKMButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("&Schließen"), this);
  BSchliessen->setObjectName(QStringLiteral("BSchliessen"));
  BSchliessen->setDefault(true);
  connect(BSchliessen, &QPushButton::clicked, this, &QDialog::accept);
  TKMButton* hilfe = MakeHelpButton();

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(BSchliessen);
  buttons->addWidget(hilfe);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(hinweis);
  layout->addWidget(MSchritte, 1);
  layout->addLayout(buttons);
  // Fixed size; long steps wrap at the widget width and the text scrolls.
  setFixedSize(ScaleSize(620, 340, this));
  if (parent != nullptr) CenterWindow(parent->window(), this);
  BSchliessen->setFocus();
}

void ShowManualDialog(GuiContext& context, BankData& data, const std::string& publicDir, QWidget* owner) {
  // Lives on the stack; exec returns when the dialog closes.
  TManuelTS dialog(context, data, publicDir, owner);
  dialog.exec();
}

}  // namespace tessaro
