// The DK conversion on the sample installation: the example request file loaded with its
// preview, and the wait window in the middle of a run.
// The core's record headers come first: they have members named "slots", which Qt's keyword
// macro would otherwise rewrite.
#include "app/data_deriver.hpp"
#include "bankdir/bank_data.hpp"

#include <QFile>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <thread>

#include "dialogs/dk_conversion.hpp"
#include "shots.hpp"

namespace tessaro {

namespace {

// The real derivation, slowed down so that the run is still going when it is pictured.
class SlowDeriver : public Deriver {
 public:
  explicit SlowDeriver(BankData& data) : inner_(data) {}
  void Derive(const CountryContext& country, std::string_view bankCode, std::string_view account,
              DerivationResult& out) override {
    std::this_thread::sleep_for(std::chrono::microseconds(500));
    inner_.Derive(country, bankCode, account, out);
  }

 private:
  DataDeriver inner_;
};

}  // namespace

void DkConversionShots(ShotStudio& studio, const Grab& grab) {
  // The main window of the pictures before closes the message file as it shuts down; the
  // wait window takes its texts from there.
  if (!studio.messages.IsOpen()) studio.messages.OpenMsgFile(studio.work.filePath(QStringLiteral("TSMsg.ts")).toStdString());
  BankData data(TESSARO_SAMPLE_DATA);
  const QString example = QStringLiteral(TESSARO_SOURCE_DIR "/examples/IBAN-hin.csv");
  QFile source(example);
  if (!source.open(QIODevice::ReadOnly)) return;
  const QByteArray lines = source.readAll();
  // A request file of some thousand lines: the example's lines over and over.
  const QString input = studio.work.filePath(QStringLiteral("IBAN-hin.csv"));
  QFile big(input);
  if (!big.open(QIODevice::WriteOnly)) return;
  for (int i = 0; i < 400; ++i) big.write(lines);
  big.close();

  QWidget owner;
  owner.resize(551, 352);
  owner.show();
  DkConversionServices services;
  services.makeDeriver = [&data] { return std::make_unique<SlowDeriver>(data); };
  services.files.open = [&](QWidget*, const QString&, const QString&, const QString&) { return input; };
  services.files.save = [&](QWidget*, const QString&, const QString&, const QString&) {
    return studio.work.filePath(QStringLiteral("IBAN-rück.csv"));
  };
  services.threads = 1;
  TZKAFormTS dialog(studio.context, std::move(services), &owner);
  dialog.show();
  dialog.BLadenClick();
  grab(QStringLiteral("dk-conversion"), &dialog);

  // Pictured once the bar has moved, then cancelled.
  QTimer watch;
  bool taken = false;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    TWaitForm* form = studio.wait.Window();
    if (taken || form == nullptr || form->Bar->value() < 30) return;
    taken = true;
    grab(QStringLiteral("dk-conversion-running"), form);
    form->BAbbruch->click();
  });
  watch.start(50);
  dialog.BSpeichnerClick();
  watch.stop();
  dialog.reject();
}

}  // namespace tessaro
