// The documents of the "Datei" menu and the edition picture: the examples document shows the
// real conversion of the example request file, the DK document carries the field layout and
// every result code, and the files come out as PDF and BMP.
// The core's record headers come first: they have members named "slots", which Qt's keyword
// macro would otherwise rewrite.
#include "bankdir/bank_data.hpp"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextDocument>

#include "documents.hpp"
#include "gui_suites.hpp"
#include "support/cp1252.hpp"
#include "testing/examples.hpp"

using namespace tessaro;

namespace {

// The plain text of rich text, as a reader sees it.
QString PlainText(const QString& html) {
  QTextDocument doc;
  doc.setHtml(html);
  return doc.toPlainText();
}

class DocsSuite : public QObject {
  Q_OBJECT
 private slots:
  void examplesShowTheRealConversion() {
    BankData data(TESSARO_SAMPLE_DATA);
    QString html, error;
    QVERIFY(docs::ExamplesHtml(data, testing::kExample, html, error));
    const QString text = PlainText(html);
    // Every result line of the batch run, character for character.
    const QStringList expected =
        QString::fromStdString(Cp1252ToUtf8(testing::kExpectedResult)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(expected.size(), 9);
    for (const QString& line : expected) QVERIFY2(text.contains(line), qPrintable(line));
    // The fixed-length result of the first record: BIC at 91, IBAN at 102, code at 144.
    const QString fixed = QStringLiteral("HASPDEHHXXXDE39200505501234567897");
    const qsizetype at = text.indexOf(fixed);
    QVERIFY(at > 0);
    const qsizetype lineStart = text.lastIndexOf(QLatin1Char('\n'), at) + 1;
    QCOMPARE(at - lineStart, 90);
    QCOMPARE(text.mid(lineStart + 143, 2), QStringLiteral("00"));
    // The explanation of the successor case names both bank codes.
    QVERIFY(text.contains(QStringLiteral("Bankleitzahl in der IBAN: 44060002 statt 44060001.")));
  }

  void examplesNeedTheirInputs() {
    BankData data(TESSARO_SAMPLE_DATA);
    QString html, error;
    QVERIFY(!docs::ExamplesHtml(data, "/nonexistent/IBAN-hin.csv", html, error));
    QVERIFY(!error.isEmpty());
    QTemporaryDir empty;
    BankData none(empty.path().toStdString());
    QVERIFY(!docs::ExamplesHtml(none, testing::kExample, html, error));
    QVERIFY(error.contains(QStringLiteral("bank data")));
  }

  void dkDocumentHasLayoutAndCodes() {
    const QString text = PlainText(docs::DkProcedureHtml());
    for (const char* code : {"00", "01", "10", "11", "12", "13", "14", "15", "16", "23", "49", "50", "51"})
      QVERIFY2(text.contains(QStringLiteral("\n%1\n").arg(QLatin1String(code))), code);
    // The fixed-length table: field 14, the result code, at 144 over 2.
    QVERIFY(text.contains(QStringLiteral("14\n144\n2\nErgebniscode")));
    QVERIFY(text.contains(QStringLiteral("TS_Protokoll.txt")));
  }

  void filesAreWritten() {
    QTemporaryDir dir;
    const QString pdf = QDir(dir.path()).filePath(QStringLiteral("doc.pdf"));
    QVERIFY(docs::WritePdf(docs::DkProcedureHtml(), QStringLiteral("Test"), pdf));
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith("%PDF-"));
    QVERIFY(bytes.contains("/Count 3") || bytes.contains("/Count 4"));  // several A4 pages
    const QImage picture = docs::DrawEditionPicture(QSize(551, 300));
    QCOMPARE(picture.size(), QSize(551, 300));
    // Not a flat fill: the picture has its gradient and its drawing.
    QVERIFY(picture.pixel(10, 10) != picture.pixel(10, 290));
  }
};

}  // namespace

namespace tessaro_gui_tests {
std::unique_ptr<QObject> MakeDocsSuite() { return std::make_unique<DocsSuite>(); }
}  // namespace tessaro_gui_tests

#include "docs_suite.moc"
