// tools/docs: the documents and the edition picture that ship with the program, made at build
// time from the code itself, so that they always describe the formats and the behaviour of
// this very build. The documents are rich text (HTML for QTextDocument) printed to PDF.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <string>

namespace tessaro {

class BankData;

namespace docs {

// "ZKASpecNeu.pdf": the DK request and result formats and the result codes.
QString DkProcedureHtml();

// "TSBeispiele.pdf": the example request file converted by the real conversion over the bank
// data in `data`; false (and `error` set) when the example file cannot be read or the bank
// directory cannot be opened.
bool ExamplesHtml(BankData& data, const std::string& examplePath, QString& html, QString& error);

// Prints the rich text to an A4 PDF with page numbers.
bool WritePdf(const QString& html, const QString& title, const QString& path);

// The background picture of the edition the sample installation runs as.
QImage DrawEditionPicture(QSize size);

}  // namespace docs
}  // namespace tessaro
