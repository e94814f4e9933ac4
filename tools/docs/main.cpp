// tessaro-docs: writes the documents of the "Datei" menu and the edition picture into a
// directory. Run by the build beside the sample data; no display is needed.
//   tessaro-docs OUTDIR --data DIR --example FILE
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/edition.hpp"
#include "bankdir/bank_data.hpp"
#include "documents.hpp"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: tessaro-docs OUTDIR --data DIR --example FILE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // The documents are drawn without a window system.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);

  std::string outDir, dataDir, example;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) {
      dataDir = argv[++i];
    } else if (std::strcmp(argv[i], "--example") == 0 && i + 1 < argc) {
      example = argv[++i];
    } else if (argv[i][0] != '-' && outDir.empty()) {
      outDir = argv[i];
    } else {
      return Usage();
    }
  }
  if (outDir.empty() || dataDir.empty() || example.empty()) return Usage();

  const QDir out(QString::fromStdString(outDir));
  if (!QDir().mkpath(out.path())) {
    std::fprintf(stderr, "tessaro-docs: cannot create %s\n", outDir.c_str());
    return 1;
  }

  if (!tessaro::docs::WritePdf(tessaro::docs::DkProcedureHtml(), "IBAN-hin/IBAN-rück nach DK",
                               out.filePath("ZKASpecNeu.pdf"))) {
    std::fprintf(stderr, "tessaro-docs: cannot write ZKASpecNeu.pdf\n");
    return 1;
  }

  tessaro::BankData data(dataDir);
  QString html, error;
  if (!tessaro::docs::ExamplesHtml(data, example, html, error)) {
    std::fprintf(stderr, "tessaro-docs: %s\n", qPrintable(error));
    return 1;
  }
  if (!tessaro::docs::WritePdf(html, "Beispiele für die Umsetzung", out.filePath("TSBeispiele.pdf"))) {
    std::fprintf(stderr, "tessaro-docs: cannot write TSBeispiele.pdf\n");
    return 1;
  }

  // Edition 0's picture (the sample installation has no marker, so it runs as edition 0); stretched over the picture area, so it is drawn at twice the
  // area's size to stay sharp on high-density screens.
  const QImage picture = tessaro::docs::DrawEditionPicture(QSize(1102, 600));
  const char* pictureName = tessaro::kEditionPictures[0].picture;
  if (!picture.save(out.filePath(pictureName), "BMP")) {
    std::fprintf(stderr, "tessaro-docs: cannot write %s\n", pictureName);
    return 1;
  }
  return 0;
}
