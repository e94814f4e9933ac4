/*
 * Produces, with Qt, two German HTML documents and a cover picture for the program's
 * documentation. DkProcedureHtml describes the file procedure; its field and code tables come from
 * the program's own layout table and from kCodes. ExamplesHtml opens the bank data and runs an
 * example request file through the same conversion as batch mode, into a temporary file. It then
 * converts each request line again to fill a table with explanations, and rebuilds the same
 * records as fixed-length lines that it also converts. WritePdf lays out such HTML on A4 pages,
 * and DrawEditionPicture paints a picture of any size, scaled from its width and height.
 */
#include "documents.hpp"

#include <QFile>
#include <QFont>
#include <QLinearGradient>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRadialGradient>
#include <QTemporaryDir>
#include <QTextDocument>
#include <cmath>
#include <string_view>
#include <vector>

#include "bankdir/bank_data.hpp"
#include "bankdir/lookups.hpp"
#include "bankdir/records.hpp"
#include "app/data_deriver.hpp"
#include "convert/dk_record.hpp"
#include "convert/dk_run.hpp"
#include "convert/erg_code.hpp"
#include "support/cp1252.hpp"
#include "support/dates.hpp"

namespace tessaro::docs {

namespace {

// Core texts are code page 1252 and are converted to UTF-8 before they become a QString.
QString FromCp1252(std::string_view s) { return QString::fromStdString(Cp1252ToUtf8(s)); }
// Used for every core or customer text placed in the HTML, so characters such as < or & in the
// data cannot change the markup.
QString Esc(std::string_view cp1252) { return FromCp1252(cp1252).toHtmlEscaped(); }

// What each field of the DK record holds, for the tables of both documents.
const char* const kDkFieldNames[kDkFieldCount + 1] = {
    "",
    "Länderkennzeichen „DE“",
    "Kundendaten (z. B. laufende Nummer), unverändert zurück",
    "Kundendaten (z. B. Name), unverändert zurück",
    "Kundendaten (z. B. Art der Verbindung), unverändert zurück",
    "Kundendaten (z. B. Kennung), unverändert zurück",
    "Bankleitzahl",
    "Kontonummer",
    "Kundendaten, unverändert zurück",
    "Ergebnis: BIC",
    "Ergebnis: IBAN, Länderkennzeichen und Prüfziffern",
    "Ergebnis: IBAN, Bankleitzahl",
    "Ergebnis: IBAN, Kontonummer",
    "Reserve, 20 Leerzeichen",
    "Ergebniscode",
};

// One row of the result-code table: the two-digit code, its meaning, and which results an output
// line with that code carries.
struct CodeText {
  const char* code;
  const char* meaning;
  const char* results;
};
// Both the code table of the procedure document and the explanations in the example table read
// this list; a code that is not listed gets an empty explanation.
const CodeText kCodes[] = {
    {"00", "IBAN ohne Besonderheiten gebildet; die Kontonummer wurde höchstens auf zehn Stellen gebracht "
           "oder nach einer Regel der Bank angepasst.", "BIC und IBAN"},
    {"01", "Die Kontonummer wurde nach einer Regel der Bank durch eine andere ersetzt.", "BIC und IBAN"},
    {"10", "Die Bankleitzahl ist unbekannt.", "keine"},
    {"11", "Die Kontonummer besteht die Prüfziffernrechnung der Bank nicht.", "keine"},
    {"12", "Für diese Bank oder dieses Konto darf keine IBAN abgeleitet werden.", "keine"},
    {"13", "Statt der eingegebenen Bankleitzahl wurde ihre Nachfolge-Bankleitzahl verwendet.", "BIC und IBAN"},
    {"14", "Die Bankleitzahl ist zur Löschung vorgesehen; die IBAN ist noch gültig.", "BIC und IBAN"},
    {"15", "Die IBAN enthält nach einer Regel der Bank eine andere Bankleitzahl als die eingegebene.",
     "BIC und IBAN"},
    {"16", "Die Bankleitzahl ist gelöscht und hat keinen Nachfolger.", "keine"},
    {"23", "Die IBAN wurde gebildet, für die Bank ist aber kein BIC bekannt.", "nur IBAN"},
    {"49", "Die Kontonummer wurde für die IBAN verschoben oder um ein Unterkonto ergänzt.", "BIC und IBAN"},
    {"50", "Die Kontonummer ist mehrdeutig; es gibt mehr als eine mögliche IBAN.", "keine"},
    {"51", "Die eingegebene Kontonummer wurde beibehalten, obwohl die Bank eine Änderung vorsieht.",
     "BIC und IBAN"},
};

// Compares the code text exactly, row by row. An unknown code yields an empty string rather than
// null, so the result can go straight to QString::fromUtf8.
const char* MeaningOf(std::string_view code) {
  for (const CodeText& c : kCodes)
    if (code == c.code) return c.meaning;
  return "";
}

// Shared by both documents and placed in each head.
const char* kStyle =
    "<style>"
    "body { font-family: 'DejaVu Sans'; font-size: 10pt; }"
    "h1 { font-size: 17pt; color: #1b3a5c; }"
    "h2 { font-size: 13pt; color: #1b3a5c; margin-top: 14px; }"
    "th { background-color: #dde6f0; text-align: left; }"
    "pre { font-family: 'DejaVu Sans Mono'; font-size: 6.5pt; }"
    // 145 characters of a fixed-length line fit the width of an A4 page at this size.
    "pre.wide { font-size: 5.4pt; }"
    ".small { font-size: 8pt; }"
    "</style>";

QString CodeTable() {
  QString t = "<table border='1' cellspacing='0' cellpadding='3' width='100%'>"
              "<tr><th>Code</th><th>Bedeutung</th><th>BIC/IBAN geliefert</th></tr>";
  for (const CodeText& c : kCodes)
    t += QString("<tr><td><b>%1</b></td><td>%2</td><td>%3</td></tr>").arg(c.code, c.meaning, c.results);
  return t + "</table>";
}

QString FixedLengthTable() {
  QString t = "<table border='1' cellspacing='0' cellpadding='3' width='100%'>"
              "<tr><th>Feld</th><th>Stelle</th><th>Länge</th><th>Inhalt</th></tr>";
  // Field numbers start at 1 to match the empty entry 0 of kDkFieldNames. Position and width are
  // read from the layout table kDkFields, so the document follows any change made there.
  for (int n = 1; n <= kDkFieldCount; ++n)
    t += QString("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td></tr>")
             .arg(n)
             .arg(kDkFields[static_cast<std::size_t>(n)].position)
             .arg(kDkFields[static_cast<std::size_t>(n)].width)
             .arg(QString::fromUtf8(kDkFieldNames[n]));
  return t + "</table>";
}

// The non-empty lines of a file, without their line ends.
bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
  QFile f(QString::fromStdString(path));
  // Returns false only when the file cannot be opened; an empty file returns true and adds
  // nothing. Lines are appended to whatever `lines` already holds.
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray all = f.readAll();
  for (const QByteArray& raw : all.split('\n')) {
    QByteArray line = raw;
    // Splitting on LF and then dropping a trailing CR handles both LF and CR LF line ends.
    if (line.endsWith('\r')) line.chop(1);
    // Lines holding only whitespace also count as empty and are dropped.
    if (line.trimmed().isEmpty()) continue;
    lines.emplace_back(line.constData(), static_cast<std::size_t>(line.size()));
  }
  return true;
}

QString PreBlock(const std::vector<std::string>& lines, const char* cssClass = "") {
  // cssClass picks the smaller font of pre.wide for lines of 145 characters; an empty class uses
  // the plain pre style.
  QString t = QString("<pre class='%1'>").arg(cssClass);
  for (const std::string& l : lines) t += Esc(l) + "\n";
  return t + "</pre>";
}

// A fixed-length request line carrying the fields 1 to 7 of the record in the buffer.
std::string FixedLengthRequest(const ConversionContext& ctx) {
  std::string line;
  // Fields 1 to kDkCsvRequestFields are laid end to end, each at its width from the layout table,
  // so every field sits at its fixed position.
  for (std::size_t n = 1; n <= static_cast<std::size_t>(kDkCsvRequestFields); ++n) {
    std::string f = ctx.fields.at(n);
    // resize pads with spaces and also cuts: a value longer than its field width loses its excess
    // characters.
    f.resize(kDkFields[n].width, ' ');
    line += f;
  }
  return line;
}

QString Explanation(const ConversionContext& ctx) {
  const DerivationResult& d = ctx.derivation;
  // A bank rule that changed the account shows up as a difference between the account used for the
  // IBAN and the one entered.
  const bool accountChanged = d.Account.view() != d.EnteredAccount.view();
  // The plain case needs no lecture; the table of all codes is in the other document.
  QString text = (ctx.ergCode == "00" && !accountChanged) ? QString("IBAN ohne Besonderheiten gebildet.")
                                                           : QString::fromUtf8(MeaningOf(ctx.ergCode));
  // If a successor or a different bank code went into the IBAN, the explanation names both the
  // bank code used and the one entered.
  if (d.Has(kSuccessorUsed) || d.Has(kBankCodeDiffers))
    text += QString(" Bankleitzahl in der IBAN: %1 statt %2.").arg(Esc(d.BankCode.view()), Esc(d.EnteredBankCode.view()));
  // The changed account is named only when the status does not stop the line, because a stopped
  // line carries no IBAN.
  if (!ErgCodeFromStatus(d.status()).stop && accountChanged)
    text += QString(" Kontonummer in der IBAN: %1.").arg(Esc(d.Account.view()));
  // For code 11 the bank's check method is named, provided the record holds one.
  if (ctx.ergCode == "11" && d.MethodCode.length > 0)
    text += QString(" Prüfzifferverfahren der Bank: %1.").arg(Esc(d.MethodCode.view()));
  return text;
}

}  // namespace

// Builds the whole procedure document as one HTML string, section by section. Only the field
// tables and the code table come from the program's tables; the rest is fixed text that must be
// kept in line with the conversion by hand.
QString DkProcedureHtml() {
  QString h = "<html><head><meta charset='utf-8'>" + QString(kStyle) + "</head><body>";
  h += "<h1>IBAN-hin und IBAN-rück<br/>Das Dateiverfahren der Deutschen Kreditwirtschaft</h1>";
  h += "<p>Mit diesem Verfahren stellen Unternehmen ganze Bestände von Kontoverbindungen auf IBAN und BIC "
       "um. Der Kunde liefert eine <b>IBAN-hin</b>-Datei mit einer Bankleitzahl und einer Kontonummer je "
       "Zeile; das Programm antwortet mit einer <b>IBAN-rück</b>-Datei, die jede Zeile wiederholt und BIC, "
       "IBAN und einen zweistelligen Ergebniscode ergänzt. Die Deutsche Kreditwirtschaft (DK, früher "
       "Zentraler Kreditausschuss, ZKA) hat Aufbau und Codes festgelegt; dieses Dokument beschreibt sie "
       "so, wie dieses Programm sie liest und schreibt.</p>";

  h += "<h2>1. Zeichensatz und Zeilen</h2>"
       "<p>Beide Dateien sind Textdateien im Windows-Zeichensatz (Windows-1252). Jede geschriebene Zeile "
       "endet mit CR LF. Vor der Umsetzung werden aus jeder Zeile alle Zeichen entfernt, die im Verfahren "
       "nicht vorkommen dürfen; erlaubt sind der Tabulator, die druckbaren ASCII-Zeichen, die Umlaute "
       "Ä, Ö, Ü, ä, ö, ü und das ß. Leere Zeilen werden übersprungen und nicht gezählt. Jede Datei hat "
       "eine von zwei Formen: <i>Text mit Trennzeichen (CSV)</i> oder <i>Text mit festen Feldlängen "
       "(SDF)</i>.</p>";

  h += "<h2>2. IBAN-hin mit Trennzeichen (CSV)</h2>"
       "<p>Eine Anfragezeile besteht aus sieben Feldern, getrennt durch ein Trennzeichen (Komma, Semikolon "
       "oder Tabulator; im Stapelbetrieb immer das Semikolon). Textfelder können in Anführungszeichen "
       "stehen (doppeltes Anführungszeichen, Hochkomma oder Schrägstrich; im Stapelbetrieb das doppelte "
       "Anführungszeichen). Die Felder 2 und 3 werden genau so übernommen, wie sie stehen, auch mit "
       "Leerzeichen; die übrigen werden von Leerzeichen befreit. Jedes Feld zählt höchstens 80 Zeichen; "
       "Felder nach dem siebten werden nicht übernommen.</p>"
       "<table border='1' cellspacing='0' cellpadding='3' width='100%'>"
       "<tr><th>Feld</th><th>Inhalt</th></tr>";
  // Only the request fields 1 to kDkCsvRequestFields are listed here; the full layout follows in
  // section 4.
  for (int n = 1; n <= kDkCsvRequestFields; ++n)
    h += QString("<tr><td>%1</td><td>%2</td></tr>").arg(n).arg(QString::fromUtf8(kDkFieldNames[n]));
  h += "</table><p>Beispiel:</p><pre>\"DE\";\"00001\";\"Müller Maschinenbau GmbH\";\"Lieferant\";\"0001\";"
       "20050550;1234567897</pre>";

  h += "<h2>3. IBAN-rück mit Trennzeichen (CSV)</h2>"
       "<p>Die Ergebniszeile hat immer zwölf Felder, in dieser Reihenfolge: die Felder 1 bis 7 der Anfrage, "
       "das leere Feld 8, der BIC, die IBAN in einem Feld, ein leeres Reservefeld und der Ergebniscode. "
       "Bankleitzahl, Kontonummer und Ergebniscode stehen ohne Anführungszeichen, alle anderen Felder mit. "
       "Ein leeres Feld wird ganz ohne Zeichen geschrieben, daher stehen vor dem Ergebniscode immer zwei "
       "Trennzeichen unmittelbar hintereinander. Konnte keine IBAN gebildet werden, bleiben BIC und IBAN "
       "leer.</p>"
       "<pre>\"DE\";\"00001\";\"Müller Maschinenbau GmbH\";\"Lieferant\";\"0001\";20050550;1234567897;;"
       "\"HASPDEHHXXX\";\"DE39200505501234567897\";;00</pre>";

  h += "<h2>4. Dateien mit festen Feldlängen (SDF)</h2>"
       "<p>Hier steht jedes Feld an einer festen Stelle; eine vollständige Zeile hat 145 Zeichen. Eine "
       "Anfragezeile braucht nur die ersten 70 Zeichen (Felder 1 bis 7); eine kürzere Zeile wird mit "
       "Leerzeichen aufgefüllt gelesen. Die Ergebniszeile wiederholt die Felder 1 bis 8 und füllt die "
       "Felder 9 bis 14. Trägt eine Anfragezeile in den Feldern 9 bis 13 schon alte Ergebnisse und kann "
       "keine neue IBAN gebildet werden, bleiben die alten stehen; nur der Ergebniscode wird immer neu "
       "geschrieben.</p>" +
       FixedLengthTable();

  h += "<h2>5. Die Ergebniscodes</h2>"
       "<p>Jede Ergebniszeile trägt genau einen Code. Treffen mehrere Befunde zu, entscheidet die "
       "Reihenfolge der Prüfung, denn ein späterer Befund überschreibt einen früheren: zuerst 51, 14, 13, "
       "15 und 01; dann die Fehler 16, 10, 12 und 11, von denen nur der erste zutreffende gilt; danach "
       "00 für eine angepasste Kontonummer, 49 und 50; zuletzt 23. Sobald einer der Codes 16, 10, 12, 11 "
       "oder 50 feststeht, werden BIC und IBAN nicht geschrieben und nichts weiter geprüft.</p>" +
       CodeTable();

  h += "<h2>6. Prüfung im Stapelbetrieb und Protokolldatei</h2>"
       "<p>Ohne Fenster wird eine Datei so umgesetzt:</p>"
       "<pre>tessaro FILE_IN=IBAN-hin.csv FILE_OUT=IBAN-rueck.csv</pre>"
       "<p>Die Bankdaten liegen im Arbeitsverzeichnis. Vor der Umsetzung prüft das Programm die ersten 20 "
       "nicht leeren Zeilen der Anfrage: „DE“ muss an Stelle 1 oder 2 stehen; eine Zeile mit Semikolon gilt "
       "als CSV, ihre Bankleitzahl ist das sechste Feld; sonst gilt die Zeile als SDF mit der Bankleitzahl "
       "an den Stellen 53 bis 60. Die Bankleitzahl muss eine Zahl von 10000000 bis 99999999 sein. Beim "
       "ersten Fehler endet die Prüfung, und die Datei <b>TS_Protokoll.txt</b> neben der Ergebnisdatei "
       "nennt das erkannte Format, den Fehler und die Nummer der Zeile (nur nicht leere Zeilen zählen). "
       "Konnte die Prüfung das Format bestimmen, wird die Datei trotzdem umgesetzt. Der Rückgabewert des "
       "Programms ist immer 0; das Ergebnis steht in der Ergebnisdatei und im Protokoll.</p>"
       "<p>Die möglichen Fehlerzeilen des Protokolls:</p><ul>"
       "<li>Das Länderkennzeichen DE wurde nicht, oder an einer falschen Position gefunden (Zeile n)</li>"
       "<li>Die Bankleitzahl in der CSV-Datei steht an einer falschen Position (Zeile n)</li>"
       "<li>Die Bankleitzahl ist ungültig (Zeile n)</li></ul>";
  h += "<p class='small'>Dieses Dokument wird beim Bau des Programms aus dessen eigenen Tabellen erzeugt.</p>";
  return h + "</body></html>";
}

// Returns false, with a message in `error`, when the example file is missing or empty, the bank
// data cannot be opened, the temporary directory is not usable or the conversion fails. On success
// `html` receives the finished document.
bool ExamplesHtml(BankData& data, const std::string& examplePath, QString& html, QString& error) {
  std::vector<std::string> request;
  if (!ReadLines(examplePath, request) || request.empty()) {
    error = QString("cannot read the example request file %1").arg(QString::fromStdString(examplePath));
    return false;
  }
  // The data is opened before the DataDeriver that reads it is built.
  if (!data.Open()) {
    error = QString("the bank data in %1 is unavailable: %2")
                .arg(QString::fromStdString(data.Directory()), QString::fromStdString(data.Problem()));
    return false;
  }
  DataDeriver deriver(data);

  // The whole file through the conversion run exactly as batch mode does it.
  QTemporaryDir tmp;
  // The result file lives in a temporary directory that is removed when tmp goes out of scope,
  // after the result has been read back below.
  const std::string resultPath = (tmp.path() + "/IBAN-rueck.csv").toStdString();
  ConversionContext fileCtx(deriver);
  // The context gets the same BatchSchnitt setting as batch mode, so the result shown is what
  // batch mode would write.
  fileCtx.schnitt = BatchSchnitt();
  // tmp.isValid is checked first, so no conversion is attempted into a directory that was never
  // created.
  if (!tmp.isValid() || !ConvertDkFile(fileCtx, nullptr, LineFormat::kCsv, examplePath, resultPath).result()) {
    error = "the conversion of the example file failed";
    return false;
  }
  std::vector<std::string> result;
  ReadLines(resultPath, result);

  ValidityRecord validity{};
  ReadValidity(data, validity);

  QString h = "<html><head><meta charset='utf-8'>" + QString(kStyle) + "</head><body>";
  h += "<h1>Beispiele für die Umsetzung</h1>";
  h += "<p>Die folgenden Beispiele hat das Programm selbst erzeugt: Beim Bau wird die mitgelieferte "
       "Beispieldatei <b>IBAN-hin.csv</b> mit der echten Umsetzung über die mitgelieferten Beispiel-Bankdaten "
       "umgesetzt. Ein- und Ausgabe sind daher immer auf dem Stand dieser Programmversion. Die "
       "Beispiel-Bankdaten enthalten wirkliche und erfundene Banken; sie zeigen die Fälle, nicht den "
       "aktuellen Bestand der Bundesbank.</p>";
  // The validity dates are shown only when a start date above zero is present.
  if (validity.ValidFrom.get() > 0)
    h += QString("<p>Gültigkeit der Beispiel-Bankdaten: %1 bis %2.</p>")
             .arg(Esc(DateToText(validity.ValidFrom.get())), Esc(DateToText(validity.ValidUntil.get())));

  h += "<h2>1. Die Anfragedatei IBAN-hin.csv</h2>"
       "<p>Sieben Felder je Zeile, getrennt durch Semikolon: Länderkennzeichen, vier Felder des Kunden, "
       "Bankleitzahl und Kontonummer.</p>" +
       PreBlock(request);
  h += "<h2>2. Die Ergebnisdatei</h2>"
       "<p>Erzeugt mit <tt>tessaro FILE_IN=IBAN-hin.csv FILE_OUT=IBAN-rueck.csv</tt>. Jede Zeile hat zwölf "
       "Felder; es kommen das leere Feld 8, BIC, IBAN, das leere Reservefeld und der Ergebniscode hinzu.</p>" +
       PreBlock(result);

  h += "<h2>3. Die Zeilen im Einzelnen</h2>"
       "<table border='1' cellspacing='0' cellpadding='3' width='100%' class='small'>"
       "<tr><th>Nr.</th><th>BLZ</th><th>Konto</th><th>BIC</th><th>IBAN</th><th>Code</th><th>Erläuterung</th></tr>";
  // A fresh context for the line-by-line pass, so nothing left in fileCtx carries over. After each
  // ConvertDkLine call, lineCtx holds the fields, derivation and result code of that line.
  ConversionContext lineCtx(deriver);
  std::vector<std::string> fixedRequest, fixedResult;
  for (const std::string& line : request) {
    std::string out;
    // The converted text in `out` is not used here; the table is filled from the context alone.
    ConvertDkLine(lineCtx, LineFormat::kCsv, line, out);
    const DerivationResult& d = lineCtx.derivation;
    // A stopping result code means the output line carries no BIC and no IBAN, so those cells stay
    // empty even when the derivation holds values.
    const bool withheld = ErgCodeFromStatus(d.status()).stop;
    h += QString("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td><td><b>%6</b></td><td>%7</td></tr>")
             .arg(Esc(lineCtx.fields.at(kDkCarried2)), Esc(lineCtx.fields.at(kDkBankCode)),
                  Esc(lineCtx.fields.at(kDkAccount)), withheld ? QString() : Esc(d.Bic.view()),
                  withheld ? QString() : Esc(d.Iban.view()), Esc(lineCtx.ergCode), Explanation(lineCtx));
    // The same record is kept as a fixed-length request for section 4.
    fixedRequest.push_back(FixedLengthRequest(lineCtx));
  }
  h += "</table>";

  // A third fresh context converts the fixed-length lines, so they pass through the fixed-length
  // reader instead of being formatted from the CSV results.
  ConversionContext fixedCtx(deriver);
  for (const std::string& line : fixedRequest) {
    std::string out;
    ConvertDkLine(fixedCtx, LineFormat::kFixedLength, line, out);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    fixedResult.push_back(out);
  }
  std::string ruler;
  // The ruler marks every tenth position with its tens digit modulo 10 and every fifth with '+':
  // positions 1 to 10 read "....+....1", and position 100 shows 0.
  for (int i = 1; i <= 145; ++i) ruler += (i % 10 == 0) ? static_cast<char>('0' + (i / 10) % 10) : (i % 5 == 0 ? '+' : '.');
  // The request ruler is cut to 70 characters, the width of a request line, while the result ruler
  // keeps all 145.
  std::vector<std::string> fixedIn{ruler.substr(0, 70)}, fixedOut{ruler};
  fixedIn.insert(fixedIn.end(), fixedRequest.begin(), fixedRequest.end());
  fixedOut.insert(fixedOut.end(), fixedResult.begin(), fixedResult.end());
  h += "<h2>4. Dieselben Sätze mit festen Feldlängen</h2>"
       "<p>Dieselben Daten als Datei mit festen Feldlängen (70 Zeichen je Anfragezeile, 145 je "
       "Ergebniszeile; die erste Zeile ist ein Lineal, jede Zehnerstelle zeigt die Zehnerziffer). Die "
       "Bankleitzahl steht an den Stellen 53 bis 60, die Kontonummer an 61 bis 70; das Ergebnis folgt ab "
       "Stelle 91 (BIC), 102 (IBAN) und 144 (Ergebniscode).</p><p>Anfrage:</p>" +
       PreBlock(fixedIn, "wide") + "<p>Ergebnis:</p>" + PreBlock(fixedOut, "wide");
  h += "<p class='small'>Die Bedeutung aller Ergebniscodes beschreibt das Dokument „Dokumentation des "
       "Verfahren nach DK (ZKA)“ im Menü „Datei“.</p>";
  html = h + "</body></html>";
  return true;
}

// QTextDocument::print returns nothing, so success is judged only by whether the file exists
// afterwards.
bool WritePdf(const QString& html, const QString& title, const QString& path) {
  QPdfWriter writer(path);
  writer.setTitle(title);
  writer.setCreator("Tessaro");
  writer.setPageSize(QPageSize(QPageSize::A4));
  // QTextDocument::print adds its own 2 cm margins and the page numbers.
  writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  // At 300 dots per inch an A4 page is about 2480 by 3508 device pixels.
  writer.setResolution(300);
  QTextDocument doc;
  // The default font matches the body font set in kStyle.
  doc.setDefaultFont(QFont("DejaVu Sans", 10));
  doc.setHtml(html);
  doc.print(&writer);
  return QFile::exists(path);
}

QImage DrawEditionPicture(QSize size) {
  // Every position and size below is a fraction of the width or height, so the picture scales to
  // any size.
  QImage img(size, QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal w = size.width(), h = size.height();

  // A calm evening sky: deep blue above, a lighter teal towards the horizon.
  QLinearGradient sky(0, 0, 0, h);
  sky.setColorAt(0.0, QColor(18, 42, 78));
  sky.setColorAt(0.65, QColor(36, 98, 128));
  sky.setColorAt(1.0, QColor(78, 150, 160));
  p.fillRect(img.rect(), sky);

  // A warm glow centred right of the middle, fading to transparent at a radius of 0.55 times the
  // height.
  QRadialGradient glow(QPointF(w * 0.78, h * 0.30), h * 0.55);
  glow.setColorAt(0.0, QColor(255, 214, 140, 150));
  glow.setColorAt(1.0, QColor(255, 214, 140, 0));
  p.fillRect(img.rect(), glow);

  // Flowing bands: money moving from account to account.
  for (int band = 0; band < 7; ++band) {
    QPainterPath path;
    // The bands start at half the height and each one starts 0.065 h lower, so the seventh starts
    // at 0.89 h.
    const qreal base = h * (0.50 + 0.065 * band);
    path.moveTo(0, base);
    for (int x = 0; x <= 40; ++x) {
      const qreal px = w * x / 40.0;
      // Each band has 41 points tracing a sine with 1.3 periods across the width (6.283 is about
      // 2π), shifted 0.55 rad per band, with an amplitude of 0.045 h.
      path.lineTo(px, base + std::sin(px / w * 6.283 * 1.3 + band * 0.55) * h * 0.045);
    }
    // Closing the path along the bottom edge turns each band into a filled area below its wave.
    path.lineTo(w, h);
    path.lineTo(0, h);
    path.closeSubpath();
    // Later bands are more opaque: fill alpha rises from 14 to 38 and outline alpha from 40 to
    // 100; the pen is 1.2 wide at a width of 551 and scales in proportion.
    p.fillPath(path, QColor(255, 255, 255, 14 + band * 4));
    QPen pen(QColor(255, 255, 255, 40 + band * 10), 1.2 * w / 551.0);
    p.strokePath(path, pen);
  }

  // The 22 characters of a German IBAN as dots in groups of four, as a masked IBAN is shown.
  const qreal dot = w / 150.0;
  // Five groups of four plus one of two make 22 dots.
  const int groups[] = {4, 4, 4, 4, 4, 2};
  qreal x = w * 0.08 + dot;
  const qreal y = h * 0.36;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 110));
  for (int g : groups) {
    for (int i = 0; i < g; ++i) {
      p.drawEllipse(QPointF(x, y), dot, dot);
      x += dot * 3.2;
    }
    x += dot * 3.0;
  }

  QFont title("DejaVu Sans", 10, QFont::Bold);
  // The title's pixel height is 11 percent of the image height; the subtitle below uses 4.5
  // percent.
  title.setPixelSize(static_cast<int>(h * 0.11));
  p.setFont(title);
  p.setPen(QColor(255, 255, 255, 235));
  p.drawText(QRectF(w * 0.08, h * 0.10, w * 0.84, h * 0.16), Qt::AlignLeft | Qt::AlignVCenter, "Morva-Tessaro");
  QFont sub("DejaVu Sans", 10);
  sub.setPixelSize(static_cast<int>(h * 0.045));
  p.setFont(sub);
  p.setPen(QColor(230, 240, 250, 220));
  p.drawText(QRectF(w * 0.08, h * 0.24, w * 0.84, h * 0.08), Qt::AlignLeft | Qt::AlignVCenter,
             QString::fromUtf8("IBAN und BIC aus Bankleitzahl und Kontonummer"));
  // Ending the painter before returning finishes all drawing on the image.
  p.end();
  return img;
}

}  // namespace tessaro::docs
