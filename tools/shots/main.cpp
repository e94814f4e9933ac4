// tessaro-shots OUTDIR: writes every window as OUTDIR/<name>-96dpi.png and, from a second run
// of itself with twice the pixel density, OUTDIR/<name>-192dpi.png. Runs on Qt's offscreen
// platform unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <cstring>

#include "app/gui/window_routines.hpp"
#include "dialogs/controls.hpp"
#include "shots.hpp"

namespace {

// The offscreen platform draws no window frames; a plain title bar keeps the captions in view.
QImage WithTitleBar(QWidget* window) {
  QPixmap client = window->grab();
  const qreal ratio = client.devicePixelRatio();
  // Drawn pixel for pixel: the picture keeps the density it was rendered at.
  client.setDevicePixelRatio(1);
  const int bar = static_cast<int>(24 * ratio);
  QImage image(client.width(), client.height() + bar, QImage::Format_ARGB32);
  image.fill(QColor(60, 90, 140));
  QPainter p(&image);
  p.drawPixmap(0, bar, client);
  QFont font = tessaro::ControlFont();
  font.setBold(true);
  font.setPixelSize(static_cast<int>(12 * ratio));
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRect(static_cast<int>(8 * ratio), 0, client.width(), bar), Qt::AlignVCenter | Qt::AlignLeft,
             window->windowTitle());
  return image;
}

// The offscreen platform says for every window that it cannot raise it or pass size hints on;
// that is expected here and would hide the list of files written.
void QuietOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.startsWith(QStringLiteral("This plugin does not support"))) return;
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: tessaro-shots OUTDIR\n");
    return 2;
  }
  const bool densePass = argc > 2 && std::strcmp(argv[2], "--dense") == 0;
  // A large offscreen screen: message boxes size themselves by the screen, and the default
  // 800 x 600 (400 x 300 at twice the density) would squeeze them.
  QTemporaryDir platformDir;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    QByteArray platform = "offscreen";
    QFile config(platformDir.filePath(QStringLiteral("offscreen.json")));
    if (platformDir.isValid() && config.open(QIODevice::WriteOnly)) {
      config.write(R"({"screens": [{"name": "shots", "x": 0, "y": 0, "width": 1920, "height": 1200,)"
                   R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
      config.close();
      platform += ":configfile=" + config.fileName().toLocal8Bit();
    }
    qputenv("QT_QPA_PLATFORM", platform);
  }
  if (densePass) qputenv("QT_SCALE_FACTOR", "2");
  qInstallMessageHandler(QuietOffscreenNotes);
  QApplication app(argc, argv);
  tessaro::ApplyControlFont();
  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (!out.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "tessaro-shots: cannot create %s\n", argv[1]);
    return 1;
  }
  const QString suffix = densePass ? QStringLiteral("-192dpi.png") : QStringLiteral("-96dpi.png");
  int failures = 0;
  const tessaro::Grab grab = [&](const QString& name, QWidget* window) {
    window->show();
    tessaro::WaitMs(30);
    const QString path = out.filePath(name + suffix);
    if (!WithTitleBar(window).save(path)) {
      std::fprintf(stderr, "tessaro-shots: cannot write %s\n", qPrintable(path));
      ++failures;
      return;
    }
    std::printf("%s\n", qPrintable(path));
  };
  {
    tessaro::ShotStudio studio;
    tessaro::ShellShots(studio, grab);
    tessaro::MainWindowShots(studio, grab);
    tessaro::BankSearchShots(studio, grab);
    tessaro::ManualShots(studio, grab);
    tessaro::CheckShots(studio, grab);
    tessaro::DkConversionShots(studio, grab);
    tessaro::FreeConversionShots(studio, grab);
  }
  if (!densePass) {
    const int dense = QProcess::execute(QCoreApplication::applicationFilePath(),
                                        {QString::fromLocal8Bit(argv[1]), QStringLiteral("--dense")});
    if (dense != 0) ++failures;
  }
  return failures == 0 ? 0 : 1;
}
