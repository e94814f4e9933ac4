// The free-format conversion with a customer's delimited file loaded, as delimited text and
// switched to fixed positions.
// The core's record headers come first: they have members named "slots", which Qt's keyword
// macro would otherwise rewrite.
#include "app/data_deriver.hpp"
#include "bankdir/bank_data.hpp"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QWidget>
#include <fstream>

#include "dialogs/free_conversion.hpp"
#include "shots.hpp"

namespace tessaro {

void FreeConversionShots(ShotStudio& studio, const Grab& grab) {
  BankData data(TESSARO_SAMPLE_DATA);
  const QDir work(studio.work.path());
  const QString input = work.filePath(QStringLiteral("Kunden.csv"));
  std::ofstream(input.toStdString(), std::ios::binary)
      << "Kunde;BLZ;Konto-Nr.;Ort\r\n"
         "M\xFCller Maschinenbau GmbH;20050550;1234567897;Hamburg\r\n"
         "B\xE4" "ckerei Sch\xF6n;10070000;123456600;Berlin\r\n"
         "Stadtwerke Musterstadt;37040044;9091828;K\xF6ln\r\n"
         "Direktbank Kunde;50010517;4711;Frankfurt am Main\r\n";
  FreeConversionServices services;
  services.makeDeriver = DataDeriverFactory(data);
  services.files.open = [input](QWidget*, const QString&, const QString&, const QString&) { return input; };
  services.files.save = [](QWidget*, const QString&, const QString&, const QString&) { return QString(); };
  services.startDirectory = work.path();
  services.publicDir = work.filePath(QStringLiteral("public")).toStdString();
  QWidget owner;
  owner.resize(551, 352);
  owner.show();
  TConvertFormTS dialog(studio.context, std::move(services), &owner);
  dialog.show();
  // Loading ends with the "file loaded" box, which the studio's messages only record.
  dialog.BLaden->click();
  // The file begins with its column titles; bank code and account stand in fields 2 and 3.
  dialog.CUeberschrift->setChecked(true);
  dialog.CPos[kItemBank]->setCurrentIndex(1);
  dialog.CPos[kItemAccount]->setCurrentIndex(2);
  grab(QStringLiteral("free-conversion-csv"), &dialog);
  // Switched with the keyboard, as a user does.
  dialog.CFormat->setFocus();
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(dialog.CFormat, &down);
  grab(QStringLiteral("free-conversion-sdf"), &dialog);
  dialog.reject();
}

}  // namespace tessaro
