// The core's record headers come first: they have members named "slots", which Qt's keyword
// macro would otherwise rewrite.
#include "convert/free_format.hpp"
#include "convert/poslen.hpp"
#include "forms/conversion_form.hpp"

#include "dialogs/free_conversion.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QStyle>
#include <QVBoxLayout>

#include "app/gui/qt_text.hpp"
#include "app/gui/window_routines.hpp"
#include "app/messages.hpp"

namespace tessaro {

namespace {

// Message shown through ShowMsg when services_.dataReady exists and answers false; the run is then
// not started.
constexpr int kMsgBankDataMissing = 38;

// The entries of CTrenn and CGrenze; the last entry of each ("Keine") stands for none.
constexpr std::array<char, 3> kSeparatorChars = {',', ';', '\t'};
// Entry i of CTrenn or CGrenze stands for element i of these tables: FillSchnitt maps an index to
// its character and CheckFile maps a detected character back with std::find. A character not in a
// table gives index 3, the "Keine" entry. The order must match the combo entries.
constexpr std::array<char, 3> kDelimiterChars = {'"', '\'', '/'};
// Any combo index from here on, or a negative one, means no character in FillSchnitt.
constexpr int kNoneEntry = 3;

// Shared by the open dialog in BLadenClick and the save dialog in BSpeichernClick.
const QString kFileFilter = QStringLiteral("Textdatei (*.txt *.csv *.asc *.dat);;Alle Dateien (*)");

void SetCombo(TKMCombo* combo, const QStringList& items) {
  combo->clear();
  combo->addItems(items);
}

}  // namespace

// services_ is moved in before runner_ is built from services_.timing; this relies on services_
// being declared before runner_. The lists stay empty here except for the measuring fill at the
// end; ShowCSV and ShowSDF fill them for real.
TConvertFormTS::TConvertFormTS(GuiContext& context, FreeConversionServices services, QWidget* parent)
    : TKMDialog(context, kFreeConversionHelpContext, parent),
      services_(std::move(services)),
      runner_(context, services_.timing) {
  setObjectName(QStringLiteral("TConvertFormTS"));
  setWindowTitle(QStringLiteral("BLZ und Konto-Nr. in BIC und IBAN umsetzen"));

  // Makes a caption label bound to its control, so the mnemonic letter moves the focus to that
  // control.
  const auto labelFor = [](const QString& caption, QWidget* buddy, QWidget* parentWidget) {
    auto* label = new TKMLabel(caption, parentWidget);
    label->setBuddy(buddy);
    // An underlined mnemonic can draw the caption a little wider than it measures; a small
    // margin keeps its last letter from being cut off.
    label->setMinimumWidth(label->sizeHint().width() + ScalePx(4, label));
    return label;
  };

  Gruppe1 = new TKMGruppe(QStringLiteral("Auswahl Datenformat"), this);
  CFormat = new TKMCombo(Gruppe1);
  CFormat->setObjectName(QStringLiteral("CFormat"));
  CFormat->addItems({QStringLiteral("Text mit Trennzeichen (CSV)"), QStringLiteral("Text mit festen Feldlängen (SDF)")});
  SHinweis = new TKMLabel(QString(), Gruppe1);
  SHinweis->setObjectName(QStringLiteral("SHinweis"));
  CUeberschrift = new TKMCheckBox(QStringLiteral("&Erste Zeile ist Überschrift"), Gruppe1);
  CUeberschrift->setObjectName(QStringLiteral("CUeberschrift"));
  CUeberschrift->setToolTip(QStringLiteral("Die erste Zeile wird unverändert übernommen und nicht umgesetzt."));
  auto* format = new QGridLayout(Gruppe1);
  format->addWidget(labelFor(QStringLiteral("&Datenformat"), CFormat, Gruppe1), 0, 0);
  format->addWidget(CFormat, 0, 1);
  format->addWidget(SHinweis, 1, 1);
  format->addWidget(CUeberschrift, 2, 0, 1, 2);
  format->setColumnStretch(1, 1);

  Gruppe2 = new TKMGruppe(QStringLiteral("Begrenzungen"), this);
  CGrenze = new TKMCombo(Gruppe2);
  CGrenze->setObjectName(QStringLiteral("CGrenze"));
  CGrenze->addItems({QStringLiteral("\" (Anf.Zeichen)"), QStringLiteral("' (Hochkomma)"),
                     QStringLiteral("/ (Schrägstrich)"), QStringLiteral("Keine")});
  CTrenn = new TKMCombo(Gruppe2);
  CTrenn->setObjectName(QStringLiteral("CTrenn"));
  CTrenn->addItems({QStringLiteral(", (Komma)"), QStringLiteral("; (Semikolon)"), QStringLiteral("Tabulator"),
                    QStringLiteral("Keine")});
  SGrenze = labelFor(QStringLiteral("Feld&begrenzung"), CGrenze, Gruppe2);
  STrenn = labelFor(QStringLiteral("Feld-&Trennzeichen"), CTrenn, Gruppe2);
  auto* limits = new QGridLayout(Gruppe2);
  limits->addWidget(SGrenze, 0, 0);
  limits->addWidget(CGrenze, 0, 1);
  limits->addWidget(STrenn, 1, 0);
  limits->addWidget(CTrenn, 1, 1);
  limits->setColumnStretch(1, 1);

  // One row per item in the order bank code, account, BIC, IBAN, result code: the place list and
  // the label in columns 0 and 1, the length list and its label in columns 2 and 3.
  Gruppe4 = new TKMGruppe(QStringLiteral("Felder"), this);
  auto* fields = new QGridLayout(Gruppe4);
  const std::array<QString, 5> placeCaptions = {
      QStringLiteral("Feld-Nr. für BL&Z"), QStringLiteral("Feld-Nr. für &Konto-Nr."),
      QStringLiteral("Feld-Nr. für B&IC"), QStringLiteral("Feld-Nr. für IB&AN"),
      QStringLiteral("Feld-Nr. für Er&g-Code")};
  const std::array<QString, 5> lengthCaptions = {
      QStringLiteral("Feld-Länge für BLZ"), QStringLiteral("Feld-Länge für Konto-Nr."),
      QStringLiteral("Feld-Länge für BIC"), QStringLiteral("Feld-Länge für IBAN"),
      QStringLiteral("Feld-Länge für Erg-Code")};
  const std::array<const char*, 5> itemNames = {"BLZ", "Konto", "BIC", "IBAN", "Code"};
  for (std::size_t i = 0; i < 5; ++i) {
    const int row = static_cast<int>(i);
    CPos[i] = new TKMCombo(Gruppe4);
    CPos[i]->setObjectName(QStringLiteral("CPos") + QLatin1String(itemNames[i]));
    // Wide enough for "keine Umsetzung" and "255. Datenfeld", so refilling never moves the layout.
    CPos[i]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CPos[i]->setMinimumContentsLength(15);
    // Three characters are enough for the length entries, which go up to 50.
    CLen[i] = new TKMCombo(Gruppe4);
    CLen[i]->setObjectName(QStringLiteral("CLen") + QLatin1String(itemNames[i]));
    CLen[i]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CLen[i]->setMinimumContentsLength(3);
    SPos[i] = labelFor(placeCaptions[i], CPos[i], Gruppe4);
    SLen[i] = labelFor(lengthCaptions[i], CLen[i], Gruppe4);
    // The lengths belong to the fixed-length format only; hidden, they keep their room, so
    // the dialog keeps its size when the format changes.
    for (QWidget* w : {static_cast<QWidget*>(SLen[i]), static_cast<QWidget*>(CLen[i])}) {
      QSizePolicy policy = w->sizePolicy();
      policy.setRetainSizeWhenHidden(true);
      w->setSizePolicy(policy);
    }
    fields->addWidget(SPos[i], row, 0);
    fields->addWidget(CPos[i], row, 1);
    fields->addWidget(SLen[i], row, 2);
    fields->addWidget(CLen[i], row, 3);
  }
  fields->setColumnMinimumWidth(2, 0);
  fields->setHorizontalSpacing(ScalePx(8, this));

  // The preview shows the SDF ruler and the first lines of the loaded file.
  Gruppe3 = new TKMGruppe(QStringLiteral("Dateiinhalt"), this);
  Memo = MakePreviewMemo(Gruppe3);
  Memo->setMinimumHeight(ScalePx(150, this));
  auto* content = new QVBoxLayout(Gruppe3);
  content->addWidget(Memo);

  BLaden = new TKMButton(style()->standardIcon(QStyle::SP_DialogOpenButton), QStringLiteral("&Laden"), this);
  BLaden->setObjectName(QStringLiteral("BLaden"));
  BSpeichern = new TKMButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("&Speichern"), this);
  BSpeichern->setObjectName(QStringLiteral("BSpeichern"));
  BAbbruch = new TKMButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Abbrechen"), this);
  BAbbruch->setObjectName(QStringLiteral("BAbbruch"));
  BHilfe = MakeHelpButton();
  // Enter loads a file until one is loaded, then converts it (after the file choice).
  BLaden->setDefault(true);
  BAbbruch->setAutoDefault(false);
  connect(BLaden, &QPushButton::clicked, this, [this] { BLadenClick(); });
  connect(BSpeichern, &QPushButton::clicked, this, [this] { BSpeichernClick(); });
  connect(BAbbruch, &QPushButton::clicked, this, &QDialog::reject);
  // activated fires only on a choice by the user, so the setCurrentIndex calls in ShowCSV and
  // ShowSDF do not run CFormatChange again.
  connect(CFormat, &QComboBox::activated, this, [this] { CFormatChange(); });

  auto* top = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(Gruppe1);
  left->addWidget(Gruppe2);
  left->addStretch(1);
  top->addLayout(left, 1);
  top->addWidget(Gruppe4);
  QHBoxLayout* buttons = ButtonRow({}, {BLaden, BSpeichern, BAbbruch, BHilfe});
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(Gruppe3, 1);
  layout->addLayout(buttons);

  QWidget* order[] = {CFormat, CUeberschrift, CGrenze, CTrenn,  CPos[0], CLen[0], CPos[1], CLen[1],
                      CPos[2], CLen[2],       CPos[3], CLen[3], CPos[4], CLen[4], Memo,    BLaden,
                      BSpeichern, BAbbruch,   BHilfe};
  // Each control is chained to the one before it, which gives the tab order of the array.
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
  // Filled once so that the layout measures the widest entries, then fixed at that size (at
  // least the original client area), measured after the style has given every control its font.
  FillPlaceLists(QStringLiteral(". Datenfeld"), 255);
  // The single entry only lets the layout measure a length list; SetUp clears all length lists
  // again.
  SetCombo(CLen[0], {QStringLiteral("50")});
  ensurePolished();
  setFixedSize(sizeHint().expandedTo(ScaleSize(598, 393, this)));
  BLaden->setFocus();
}

// Resets to the state before any load: CSV shown, no separator or delimiter, place lists empty and
// disabled, lengths hidden and empty, and saving locked until a file loads.
void TConvertFormTS::SetUp() {
  if (parentWidget() != nullptr) CenterWindow(parentWidget()->window(), this);
  BSpeichern->setEnabled(false);
  SetHelpContext(kFreeConversionHelpContext);
  inputPath_.clear();
  outputPath_.clear();
  CFormat->setCurrentIndex(kFormatCsv);
  CGrenze->setCurrentIndex(kNoneEntry);
  CTrenn->setCurrentIndex(kNoneEntry);
  ShowLaengen(false);
  ShowNummer(false);
  for (TKMCombo* c : CLen) c->clear();
}

void TConvertFormTS::ShowLaengen(bool visible) {
  for (std::size_t i = 0; i < 5; ++i) {
    SLen[i]->setVisible(visible);
    CLen[i]->setVisible(visible);
  }
}

// The place lists are emptied each time, so after enabling them a caller must refill them with
// FillPlaceLists.
void TConvertFormTS::ShowNummer(bool enabled) {
  for (std::size_t i = 0; i < 5; ++i) {
    CPos[i]->clear();
    CPos[i]->setEnabled(enabled);
    SPos[i]->setEnabled(enabled);
  }
}

// Separator and delimiter apply only to the CSV format; in SDF they stay visible but disabled.
void TConvertFormTS::EnableFelder() {
  const bool csv = CFormat->currentIndex() == kFormatCsv;
  for (QWidget* w : {static_cast<QWidget*>(SGrenze), static_cast<QWidget*>(CGrenze), static_cast<QWidget*>(STrenn),
                     static_cast<QWidget*>(CTrenn)})
    w->setEnabled(csv);
}

// Entries run from "1" + suffix to last + suffix. BIC, IBAN and result code get a leading "none"
// entry, so for them index 0 means none and index k means field k, while for bank code and account
// index k means field k+1. With last 3, the BLZ list is "1. Datenfeld" to "3. Datenfeld" and the
// IBAN list begins with "keine Umsetzung".
void TConvertFormTS::FillPlaceLists(const QString& entrySuffix, unsigned last) {
  QStringList numbered;
  for (unsigned i = 1; i <= last; ++i) numbered << QString::number(i) + entrySuffix;
  // BIC and IBAN can be left out, and so can the result code.
  const std::array<QString, 5> none = {QString(), QString(), QStringLiteral("keine Umsetzung"),
                                       QStringLiteral("keine Umsetzung"), QStringLiteral("nicht ausgeben")};
  for (std::size_t i = 0; i < 5; ++i) {
    CPos[i]->clear();
    if (!none[i].isEmpty()) CPos[i]->addItem(none[i]);
    CPos[i]->addItems(numbered);
  }
}

void TConvertFormTS::SelectAll(const FreeSelections& sel) {
  for (std::size_t i = 0; i < 5; ++i) {
    // An index outside a list selects nothing rather than a wrong entry; empty length lists, as
    // after SetUp, are left alone.
    CPos[i]->setCurrentIndex(sel.place[i] < CPos[i]->count() ? sel.place[i] : -1);
    if (CLen[i]->count() > 0) CLen[i]->setCurrentIndex(sel.length[i] < CLen[i]->count() ? sel.length[i] : -1);
  }
}

void TConvertFormTS::ShowCSV(unsigned fieldCount) {
  // The count is kept to 1 to 255, and the lists offer five extra fields up to 255. A first line
  // with 4 fields offers "1." to "9. Datenfeld"; 252 fields offer up to 255.
  const unsigned n = std::clamp(fieldCount, 1u, 255u);
  Memo->clear();
  CFormat->setCurrentIndex(kFormatCsv);
  EnableFelder();
  ShowLaengen(false);
  SHinweis->setText(QStringLiteral("%1 Datenfelder").arg(n));
  // FillSchnitt reads this count later, so it must match the lists as they were filled.
  shownFieldCount_ = n;
  shownFormat_ = kFormatCsv;
  // Enabling clears the lists, so this must come before FillPlaceLists.
  ShowNummer(true);
  FillPlaceLists(QStringLiteral(". Datenfeld"), std::min(n + 5, 255u));
  PosLenRecord saved{};
  // When TS_PosLen.dat cannot be read, CsvSelections gets no saved record and gives its defaults.
  const bool haveSaved = ReadPosLen(services_.publicDir, saved);
  SelectAll(CsvSelections(n, haveSaved ? &saved : nullptr));
}

// The ruler goes into the preview first; the caller then appends the file's lines below it with
// ShowInhalt. Places run from 1 to 255 characters and lengths from 1 to 50.
void TConvertFormTS::ShowSDF() {
  SHinweis->clear();
  Memo->clear();
  ShowRuler();
  CFormat->setCurrentIndex(kFormatSdf);
  shownFormat_ = kFormatSdf;
  EnableFelder();
  ShowNummer(true);
  ShowLaengen(true);
  FillPlaceLists(QStringLiteral(". Zeichen"), 255);
  QStringList lengths;
  for (int i = 1; i <= 50; ++i) lengths << QString::number(i);
  for (TKMCombo* c : CLen) SetCombo(c, lengths);
  PosLenRecord saved{};
  const bool haveSaved = ReadPosLen(services_.publicDir, saved);
  FreeSelections sel = SdfSelections(haveSaved ? &saved : nullptr);
  // The saved character positions come back as the saved field numbers do in CSV mode: each
  // one that lies inside its list replaces the default.
  if (haveSaved) {
    const std::array<std::int32_t, 5> places = {saved.posBank.get(), saved.posAccount.get(), saved.posBic.get(),
                                                saved.posIban.get(), saved.posCode.get()};
    for (std::size_t i = 0; i < 5; ++i)
      if (places[i] >= 0 && places[i] < CPos[i]->count()) sel.place[i] = places[i];
  }
  SelectAll(sel);
}

void TConvertFormTS::ShowRuler() {
  for (const std::string& line : RulerLines()) Memo->appendPlainText(FromCp1252(line));
}

// Appends below whatever the preview holds, such as the SDF ruler, then scrolls back to the top.
void TConvertFormTS::ShowInhalt() {
  for (const QString& line : previewLines_) Memo->appendPlainText(line);
  Memo->moveCursor(QTextCursor::Start);
  Memo->ensureCursorVisible();
}

// Choosing the format that is already shown keeps the lists and the current choices.
void TConvertFormTS::CFormatChange() {
  const int format = CFormat->currentIndex();
  if (format == shownFormat_) return;
  if (format == kFormatSdf) {
    ShowSDF();
  } else {
    // Back to the columns of the loaded file's first line; two fields when there is none.
    ShowCSV(firstLineFields_ > 0 ? firstLineFields_ : 2);
  }
  // Both ShowSDF and ShowCSV clear the preview, so the file's lines are added again here.
  ShowInhalt();
}

// A new file always clears the output path, so a stale result name is not reused.
void TConvertFormTS::BLadenClick() {
  const QString proposed = QDir(services_.startDirectory).absolutePath();
  const QString chosen = services_.files.open(this, QStringLiteral("Datei öffnen"), kFileFilter, proposed);
  // A cancelled choice leaves the loaded file, its preview and the lists as they were.
  if (chosen.isEmpty()) return;
  const ChosenFile input = ChosenFileOf(chosen);
  inputPath_ = input.path;
  outputPath_.clear();
  const FieldOutcome loaded = CheckFile(input);
  if (loaded.refused) {
    // Nothing of a file that could not be read may be converted or shown as loaded.
    inputPath_.clear();
    firstLineFields_ = 0;
    previewLines_.clear();
    Memo->clear();
  }
  // Saving is possible only after a file was loaded without refusal.
  BSpeichern->setEnabled(!loaded.refused);
  // Enter goes on with the next step: converting a loaded file, or loading one. The user
  // checks the field places first.
  (loaded.refused ? BLaden : BSpeichern)->setDefault(true);
  if (!loaded.refused) CPos[kItemBank]->setFocus();
  ShowFormMessages(Context(), this, loaded);
}

// Length lists are hidden first; a refused load returns before the preview lines change, and
// BLadenClick clears them. An empty file is refused above, so front() has a line to read.
FieldOutcome TConvertFormTS::CheckFile(const ChosenFile& input) {
  ShowLaengen(false);
  const InputPreview preview = ReadInputPreview(input.path, kFreePreviewLines);
  const FieldOutcome outcome = InputLoadOutcome(preview, input);
  if (outcome.refused) return outcome;
  previewLines_.clear();
  for (const std::string& line : preview.lines) previewLines_ << FromCp1252(line);
  const LineLayout layout = DetectLineLayout(preview.lines.front());
  // A zero character means none was detected, and the combo keeps its current entry.
  if (layout.separator != '\0') {
    const auto at = std::find(kSeparatorChars.begin(), kSeparatorChars.end(), layout.separator);
    CTrenn->setCurrentIndex(static_cast<int>(at - kSeparatorChars.begin()));
  }
  if (layout.delimiter != '\0') {
    const auto at = std::find(kDelimiterChars.begin(), kDelimiterChars.end(), layout.delimiter);
    CGrenze->setCurrentIndex(static_cast<int>(at - kDelimiterChars.begin()));
  }
  // A line keeps at most 255 fields.
  firstLineFields_ =
      layout.separatorCount == 0 ? 0 : static_cast<unsigned>(std::min<std::size_t>(layout.separatorCount + 1, 255));
  if (firstLineFields_ == 0)
    ShowSDF();
  else
    ShowCSV(firstLineFields_);
  ShowInhalt();
  return outcome;
}

// These are the raw combo indices, with -1 for no selection; their meaning per list is set by
// FillPlaceLists.
FreeSelections TConvertFormTS::Selections() const {
  FreeSelections sel;
  for (std::size_t i = 0; i < 5; ++i) {
    sel.place[i] = CPos[i]->currentIndex();
    sel.length[i] = CLen[i]->currentIndex();
  }
  return sel;
}

// CTrenn entry 1 gives ';' with hasSeparator true, while entry 3 ("Keine") gives character 0 and
// false. The return value is what BSpeichernClick hands to SeparatorChoiceOutcome.
bool TConvertFormTS::FillSchnitt(Schnitt& s) const {
  Schnitt separators;
  const int separator = CTrenn->currentIndex();
  separators.hasSeparator = separator >= 0 && separator < kNoneEntry;
  separators.separator = separators.hasSeparator ? kSeparatorChars[static_cast<std::size_t>(separator)] : 0;
  const int delimiter = CGrenze->currentIndex();
  separators.hasDelimiter = delimiter >= 0 && delimiter < kNoneEntry;
  separators.delimiter = separators.hasDelimiter ? kDelimiterChars[static_cast<std::size_t>(delimiter)] : 0;
  s = SchnittFromSelections(Selections(), shownFieldCount_, separators);
  return separators.hasSeparator;
}

void TConvertFormTS::SaveSelections() {
  // The lists of the other format keep the values the file holds: a CSV run must not wipe
  // the lengths of the fixed-length format. Without a file nothing is selected.
  FreeSelections none;
  // Starting from all -1 means that, when the file cannot be read, the record holds "no selection"
  // instead of zeros.
  none.place.fill(-1);
  none.length.fill(-1);
  PosLenRecord rec{};
  StoreSelections(rec, none);
  ReadPosLen(services_.publicDir, rec);
  FreeSelections sel = Selections();
  if (CFormat->currentIndex() == kFormatCsv)
    sel.length = {rec.lenBank.get(), rec.lenAccount.get(), rec.lenBic.get(), rec.lenIban.get(), rec.lenCode.get()};
  StoreSelections(rec, sel);
  WritePosLen(services_.publicDir, rec);
}

void TConvertFormTS::BSpeichernClick() {
  Schnitt schnitt;
  const bool csv = CFormat->currentIndex() == kFormatCsv;
  const LineFormat format = csv ? LineFormat::kCsv : LineFormat::kFixedLength;
  // FillSchnitt fills schnitt here as well, before the refusal check, so the run below uses
  // exactly what was checked.
  const FieldOutcome separatorChoice = SeparatorChoiceOutcome(format, FillSchnitt(schnitt));
  if (separatorChoice.refused) {
    ShowFormMessages(Context(), this, separatorChoice);
    return;
  }
  // Without the bank data every line would come out as an unknown bank.
  if (services_.dataReady && !services_.dataReady()) {
    if (Context().messages != nullptr) Context().messages->ShowMsg(this, kMsgBankDataMissing);
    return;
  }
  // inputPath_ holds the path in the local 8-bit encoding; decodeName turns it back into a
  // QString.
  const QString inputName = QFile::decodeName(QByteArray::fromStdString(inputPath_));
  const QString proposed = QDir(services_.startDirectory)
                               .absoluteFilePath(QStringLiteral("Ergebnis_") + QFileInfo(inputName).fileName());
  const QString chosen = services_.files.save(this, QStringLiteral("Daten umsetzen und speichern"), kFileFilter, proposed);
  if (chosen.isEmpty()) return;
  const ChosenFile input = ChosenFileOf(inputName);
  const ChosenFile output = ChosenFileOf(chosen);
  // The output path is kept even when the choice is refused as the same file.
  outputPath_ = output.path;
  if (IsSameFileChoice(input, output)) {
    FieldOutcome same;
    same.Refuse(kConvMsgSameFile);
    ShowFormMessages(Context(), this, same);
    return;
  }
  // Selections are written only once a run will start, so a cancelled or refused save leaves
  // TS_PosLen.dat unchanged.
  SaveSelections();

  // The job below captures by reference and uses only these locals, not the widgets or members.
  const bool header = CUeberschrift->isChecked();
  const std::string in = inputPath_;
  const std::string out = outputPath_;
  const DeriverFactory makeDeriver = services_.makeDeriver;
  const RunOutcome outcome = runner_.Run(this, [&](const RunHooks& hooks) {
    // Each run makes its own deriver; ctx refers to it, and the deriver ends with the job.
    const std::unique_ptr<Deriver> deriver = makeDeriver();
    ConversionContext ctx(*deriver);
    ctx.schnitt = schnitt;
    ctx.firstLineIsHeader = header;
    return DoConvert(ctx, format, in, out, &hooks);
  });
  // The end message is built from the run's outcome together with the input and output choices.
  ShowFormMessages(Context(), this, RunEndOutcome(outcome, input, output));
}

void ShowFreeConversion(GuiContext& context, FreeConversionServices services, QWidget* owner) {
  // The dialog lives on the stack and is shown modally; its selections persist only through
  // TS_PosLen.dat.
  TConvertFormTS dialog(context, std::move(services), owner);
  dialog.exec();
}

}  // namespace tessaro
