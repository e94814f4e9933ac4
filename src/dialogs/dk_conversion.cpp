/*
 * Implements the DK conversion dialog. BLadenClick asks for a request file and hands it to
 * CheckFile. On refusal CheckFile clears everything and shows the messages; otherwise it sets the
 * format, separator and delimiter lists from what the check recognised, fills the preview and
 * enables "Speichern". BSpeichnerClick asks for the result file and refuses the same file, a
 * format without a separator, or bank data that is not ready. If none of these applies, it runs
 * the conversion through the runner, which holds the call until the run ends. input_ and output_
 * carry the state between the two clicks, and SetUp resets them.
 */
#include "dialogs/dk_conversion.hpp"

#include <QDir>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include "app/gui/qt_text.hpp"
#include "app/messages.hpp"
#include "convert/file_run.hpp"

namespace tessaro {

namespace {

// The base client size in unscaled pixels. The constructor takes the larger of this scaled size
// and the layout's own size hint in each direction.
constexpr int kClientWidth = 495;
constexpr int kClientHeight = 253;
// The preview shows the two ruler lines and the seven lines of a request file at once.
constexpr int kPreviewRows = 9;

// With no start directory the bare name is proposed, so the file dialog starts in the current
// directory. Otherwise the name is joined to the directory, so "/data" and "IBAN-hin.txt" give
// "/data/IBAN-hin.txt".
QString InDirectory(const QString& directory, const QString& name) {
  return directory.isEmpty() ? name : QDir(directory).filePath(name);
}

}  // namespace

TZKAFormTS::TZKAFormTS(GuiContext& context, DkConversionServices services, QWidget* parent)
    : TKMDialog(context, kDkConversionHelpContext, parent),
      services_(std::move(services)),
      runner_(context, services_.timing) {
  setObjectName(QStringLiteral("TZKAFormTS"));
  setWindowTitle(QStringLiteral("IBAN-hin/IBAN-rück nach ZKA-Spezifikation (DK)"));

  Gruppe1 = new TKMGruppe(QStringLiteral("Auswahl Datenformat"), this);
  SFormat = new TKMLabel(QStringLiteral("Daten&format"), Gruppe1);
  CFormat = new TKMCombo(Gruppe1);
  CFormat->setObjectName(QStringLiteral("CFormat"));
  CFormat->addItems({QStringLiteral("Text mit Trennzeichen (CSV)"), QStringLiteral("Text mit festen Feldlängen (SDF)")});
  SFormat->setBuddy(CFormat);
  SHinweis = new TKMLabel(QString(), Gruppe1);
  SHinweis->setObjectName(QStringLiteral("SHinweis"));
  auto* formatLayout = new QVBoxLayout(Gruppe1);
  formatLayout->addWidget(SFormat);
  formatLayout->addWidget(CFormat);
  formatLayout->addWidget(SHinweis);
  formatLayout->addStretch(1);

  Gruppe2 = new TKMGruppe(QStringLiteral("Begrenzungen"), this);
  SGrenze = new TKMLabel(QStringLiteral("Feld&begrenzung"), Gruppe2);
  CGrenze = new TKMCombo(Gruppe2);
  CGrenze->setObjectName(QStringLiteral("CGrenze"));
  CGrenze->addItems({QStringLiteral("\" (Anf.Zeichen)"), QStringLiteral("' (Hochkomma)"),
                     QStringLiteral("/ (Schrägstrich)"), QStringLiteral("Keine")});
  SGrenze->setBuddy(CGrenze);
  STrenn = new TKMLabel(QStringLiteral("Feld-&Trennzeichen"), Gruppe2);
  CTrenn = new TKMCombo(Gruppe2);
  CTrenn->setObjectName(QStringLiteral("CTrenn"));
  CTrenn->addItems({QStringLiteral(", (Komma)"), QStringLiteral("; (Semikolon)"), QStringLiteral("Tabulator"),
                    QStringLiteral("Keine")});
  STrenn->setBuddy(CTrenn);
  auto* limitLayout = new QGridLayout(Gruppe2);
  limitLayout->addWidget(SGrenze, 0, 0);
  limitLayout->addWidget(CGrenze, 0, 1);
  limitLayout->addWidget(STrenn, 1, 0);
  limitLayout->addWidget(CTrenn, 1, 1);
  limitLayout->setColumnStretch(1, 1);
  // A label's measured width leaves no room for the last letter's overhang in some fonts.
  for (QLabel* label : {static_cast<QLabel*>(SGrenze), static_cast<QLabel*>(STrenn)})
    label->setMinimumWidth(label->sizeHint().width() + ScalePx(4, this));

  Gruppe3 = new TKMGruppe(QStringLiteral("Dateiinhalt"), this);
  Memo = MakePreviewMemo(Gruppe3);
  const QFont fixed = Memo->font();
  // The minimum height is nine line spacings plus the horizontal scroll bar, both frame edges and
  // 8 pixels of room. With a line spacing of 15, a scroll bar of 17 and a frame of 1, that is 135
  // + 17 + 2 + 8 = 162 pixels.
  Memo->setMinimumHeight(QFontMetrics(fixed).lineSpacing() * kPreviewRows + Memo->horizontalScrollBar()->sizeHint().height() +
                         2 * Memo->frameWidth() + 8);
  auto* previewLayout = new QVBoxLayout(Gruppe3);
  previewLayout->addWidget(Memo);

  BLaden = new TKMButton(style()->standardIcon(QStyle::SP_DialogOpenButton), QStringLiteral("&Laden"), this);
  BLaden->setObjectName(QStringLiteral("BLaden"));
  BSpeichern = new TKMButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("&Speichern"), this);
  BSpeichern->setObjectName(QStringLiteral("BSpeichern"));
  BAbbruch = MakeCancelButton(QStringLiteral("Abbrechen"));
  BHilfe = MakeHelpButton();
  connect(BLaden, &QPushButton::clicked, this, &TZKAFormTS::BLadenClick);
  connect(BSpeichern, &QPushButton::clicked, this, &TZKAFormTS::BSpeichnerClick);
  // The lambda drops the index the signal carries, because CFormatChange reads the current index
  // itself.
  connect(CFormat, &QComboBox::currentIndexChanged, this, [this] { CFormatChange(); });

  auto* top = new QHBoxLayout;
  top->addWidget(Gruppe1, 1);
  top->addWidget(Gruppe2, 1);
  QHBoxLayout* buttons = ButtonRow({BLaden, BSpeichern}, {BAbbruch, BHilfe});
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(Gruppe3, 1);
  layout->addLayout(buttons);
  // The client area of the original size, grown where captions or the preview need more;
  // measured after the style has given every control its font.
  ensurePolished();
  setFixedSize(layout->sizeHint().expandedTo(ScaleSize(kClientWidth, kClientHeight, this)));

  setTabOrder(CFormat, CGrenze);
  setTabOrder(CGrenze, CTrenn);
  setTabOrder(CTrenn, Memo);
  setTabOrder(Memo, BLaden);
  setTabOrder(BLaden, BSpeichern);
  setTabOrder(BSpeichern, BAbbruch);
  setTabOrder(BAbbruch, BHilfe);
  // Loading is the default action until a file is accepted; CheckFile then moves the default to
  // "Speichern", and ClearInput moves it back.
  BLaden->setDefault(true);
  BLaden->setFocus();
}

// Runs on the first activation only. Both files are forgotten and "Speichern" stays disabled until
// a load succeeds. The format starts on CSV, with separator and delimiter on their "Keine" items.
void TZKAFormTS::SetUp() {
  SetHelpContext(kDkConversionHelpContext);
  input_ = {};
  output_ = {};
  BSpeichern->setEnabled(false);
  CFormat->setCurrentIndex(0);
  CGrenze->setCurrentIndex(kGrenzeNone);
  CTrenn->setCurrentIndex(kTrennNone);
  CFormatChange();
}

// Separator and delimiter only matter for delimited text, so their labels and lists are enabled
// only while the CSV item (index 0) is selected.
void TZKAFormTS::CFormatChange() {
  const bool csv = CFormat->currentIndex() == 0;
  for (QWidget* w : {static_cast<QWidget*>(SGrenze), static_cast<QWidget*>(STrenn), static_cast<QWidget*>(CGrenze),
                     static_cast<QWidget*>(CTrenn)})
    w->setEnabled(csv);
}

void TZKAFormTS::BLadenClick() {
  const QString chosen = services_.files.open(this, QStringLiteral("Datei IBAN-hin öffnen"),
                                              QStringLiteral("IBAN-hin (*.txt *.csv *.asc)"),
                                              InDirectory(services_.startDirectory, QStringLiteral("IBAN-hin.txt")));
  // A cancelled choice leaves the loaded file, its preview and "Speichern" as they were.
  if (chosen.isEmpty()) return;
  output_ = {};
  input_ = ChosenFileOf(chosen);
  CheckFile();
}

bool TZKAFormTS::CheckFile() {
  const DkInputCheck check = CheckDkInput(input_);
  if (check.outcome.refused) {
    // Nothing of a refused file stays: "Speichern" would otherwise convert it, or the file
    // loaded before under the name of this one.
    ClearInput();
    ShowFormMessages(Context(), this, check.outcome);
    return false;
  }
  // Only a recognised character moves a list. Anything else leaves the previous selection in
  // place: a file whose separator was not recognised keeps whatever CTrenn showed before.
  switch (check.layout.separator) {
    case ',': CTrenn->setCurrentIndex(kTrennComma); break;
    case '\t': CTrenn->setCurrentIndex(kTrennTab); break;
    case ';': CTrenn->setCurrentIndex(kTrennSemicolon); break;
    default: break;
  }
  switch (check.layout.delimiter) {
    case '"': CGrenze->setCurrentIndex(kGrenzeQuote); break;
    case '\'': CGrenze->setCurrentIndex(kGrenzeApostrophe); break;
    case '/': CGrenze->setCurrentIndex(kGrenzeSlash); break;
    default: break;
  }
  // The format is set after separator and delimiter. Changing CFormat's index fires CFormatChange
  // through the signal. The explicit call after the if covers the case where the index stayed the
  // same and no signal came.
  if (check.format == LineFormat::kFixedLength) {
    SHinweis->clear();
    CFormat->setCurrentIndex(1);
  } else {
    CFormat->setCurrentIndex(0);
    // For CSV the hint shows the recognised field count, for example "12 Datenfelder"; for
    // fixed-length lines it is emptied.
    SHinweis->setText(QStringLiteral("%1 Datenfelder").arg(check.fieldCount));
  }
  CFormatChange();
  ShowPreview(check.preview);
  BSpeichern->setEnabled(true);
  BSpeichern->setDefault(true);
  // The messages of an accepted check are shown last, over the filled lists and preview.
  ShowFormMessages(Context(), this, check.outcome);
  return true;
}

void TZKAFormTS::ClearInput() {
  input_ = {};
  output_ = {};
  Memo->clear();
  SHinweis->clear();
  BSpeichern->setEnabled(false);
  BLaden->setDefault(true);
}

// Each line is converted from code page 1252 and joined with newlines. The cursor and the
// horizontal bar are then put back to the start, so the first lines and the ruler's left edge are
// in view.
void TZKAFormTS::ShowPreview(const std::vector<std::string>& lines) {
  QStringList text;
  for (const std::string& line : lines) text << FromCp1252(line);
  Memo->setPlainText(text.join(QLatin1Char('\n')));
  Memo->moveCursor(QTextCursor::Start);
  Memo->horizontalScrollBar()->setValue(0);
}

// Starts from the batch settings and overrides only separator and delimiter. The "Keine" items
// clear the has-flags and leave the characters as BatchSchnitt set them.
Schnitt TZKAFormTS::FillSchnitt() const {
  Schnitt s = BatchSchnitt();
  switch (CTrenn->currentIndex()) {
    case kTrennComma: s.separator = ','; break;
    case kTrennSemicolon: s.separator = ';'; break;
    case kTrennTab: s.separator = '\t'; break;
    default: s.hasSeparator = false; break;
  }
  switch (CGrenze->currentIndex()) {
    case kGrenzeQuote: s.delimiter = '"'; break;
    case kGrenzeApostrophe: s.delimiter = '\''; break;
    case kGrenzeSlash: s.delimiter = '/'; break;
    default: s.hasDelimiter = false; break;
  }
  return s;
}

void TZKAFormTS::BSpeichnerClick() {
  // Without a loaded file there is nothing to convert. The button is disabled in that state, but
  // the method is public and can be called directly.
  if (input_.path.empty()) return;
  const QString chosen = services_.files.save(this, QStringLiteral("Daten umsetzen und speichern"),
                                              QStringLiteral("Textdatei (*.txt *.csv *.asc)"),
                                              InDirectory(services_.startDirectory, QStringLiteral("IBAN-rück.csv")));
  if (chosen.isEmpty()) return;
  output_ = ChosenFileOf(chosen);
  // The checks run in order and stop at the first refusal: same file, then a CSV format without a
  // separator, then the bank data. An empty dataReady counts as ready.
  FieldOutcome refusal;
  if (IsSameFileChoice(input_, output_)) refusal.Refuse(kConvMsgSameFile);
  const LineFormat format = CFormat->currentIndex() == 0 ? LineFormat::kCsv : LineFormat::kFixedLength;
  const Schnitt schnitt = FillSchnitt();
  if (!refusal.refused) refusal = SeparatorChoiceOutcome(format, schnitt.hasSeparator);
  if (!refusal.refused && services_.dataReady && !services_.dataReady()) refusal.Refuse(kMsgDataMissing);
  if (refusal.refused) {
    ShowFormMessages(Context(), this, refusal);
    return;
  }

  ParallelOptions options;
  options.threads = services_.threads;
  // The paths, the factory and the options are copied into locals that the work lambdas capture by
  // reference. They stay valid because Run returns only after the work has ended.
  const std::string in = input_.path;
  const std::string out = output_.path;
  const DeriverFactory makeDeriver = services_.makeDeriver;
  const RunOutcome outcome = runner_.Run(this, [&](const RunHooks& hooks) {
    return ConvertFiles(in, out, [&](ByteSource& source, ByteSink& sink, std::uint64_t size) {
      return ConvertDkParallel(source, sink, format, schnitt, makeDeriver, options, size, &hooks);
    });
  });
  // Every outcome, a cancelled or failed run included, is turned into messages that name both
  // files.
  ShowFormMessages(Context(), this, RunEndOutcome(outcome, input_, output_));
}

// The services are moved into the dialog, which owns them for the modal run; the modal result is
// not used.
void ShowDkConversion(GuiContext& context, DkConversionServices services, QWidget* owner) {
  TZKAFormTS dialog(context, std::move(services), owner);
  dialog.exec();
}

}  // namespace tessaro
