/*
 * Builds the state that every picture group shares and pictures the shell's own windows.
 * ShotStudio's constructor compiles the shipped message source into the temporary working
 * directory, opens the result and points the GuiContext at the studio's messages, help and wait
 * state. ShellShots then pictures a gallery of the common controls, the disclaimer and info
 * dialogs for several editions, two wait windows, three message boxes and one help page.
 * ShellShots changes the context's edition and title as it goes and sets them back at the end,
 * because the later groups use the same context.
 */
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "app/gui/qt_presenter.hpp"
#include "dialogs/dialog_base.hpp"
#include "dialogs/haftung.hpp"
#include "dialogs/info.hpp"
#include "shots.hpp"

namespace tessaro {

namespace {

QString FindHelp() {
  return FindHelpDirectory(QString(), QStringLiteral(TESSARO_SOURCE_DIR "/data"));
}

// The controls side by side, as a dialog would arrange them.
class ControlsGallery : public TKMDialog {
 public:
  // Every control is parented to the group box or the dialog, so each is deleted with the gallery
  // when it leaves scope. FixSize comes last, once the layout holds all of them.
  explicit ControlsGallery(GuiContext& context) : TKMDialog(context, 0, nullptr) {
    setWindowTitle(QStringLiteral("Steuerelemente"));
    auto* gruppe = new TKMGruppe(QStringLiteral("Bankverbindung"), this);
    auto* grid = new QGridLayout(gruppe);
    auto* blz = new TKMEdit(gruppe);
    blz->SetRule(CharRule::kDigits, 8);
    blz->setText(QStringLiteral("37040044"));
    auto* konto = new TKMEdit(gruppe);
    konto->SetRule(CharRule::kDigits, 10);
    konto->setText(QStringLiteral("0532013000"));
    auto* iban = new TKMEdit(gruppe);
    iban->SetRule(CharRule::kUpperAlnum, 30);
    iban->setReadOnly(true);
    iban->setText(QStringLiteral("DE89370400440532013000"));
    auto* format = new TKMCombo(gruppe);
    format->addItems({QStringLiteral("CSV-Datei mit Trennzeichen"), QStringLiteral("Feste Satzlänge (145 Zeichen)")});
    grid->addWidget(new TKMLabel(QStringLiteral("Bankleitzahl:"), gruppe), 0, 0);
    grid->addWidget(blz, 0, 1);
    grid->addWidget(new TKMLabel(QStringLiteral("Kontonummer:"), gruppe), 1, 0);
    grid->addWidget(konto, 1, 1);
    grid->addWidget(new TKMLabel(QStringLiteral("IBAN:"), gruppe), 2, 0);
    grid->addWidget(iban, 2, 1);
    grid->addWidget(new TKMLabel(QStringLiteral("Dateiformat:"), gruppe), 3, 0);
    grid->addWidget(format, 3, 1);
    auto* check = new TKMCheckBox(QStringLiteral("Erste Zeile enthält Spaltenüberschriften"), gruppe);
    check->setChecked(true);
    grid->addWidget(check, 4, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new TKMButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("Berechnen"), this);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(new TKMButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Beenden"), this));
    buttons->addWidget(MakeHelpButton());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gruppe);
    layout->addLayout(buttons);
    FixSize();
  }
};

}  // namespace

// Members are initialised in declaration order (work, messages, help, wait, context), so
// `messages` already exists when `wait` takes its address, and `work` already has its path when
// the body runs.
ShotStudio::ShotStudio() : help(FindHelp()), wait(&messages) {
  const QString source = QStringLiteral(TESSARO_SOURCE_DIR "/data/TSMsg.txt");
  const QString target = QDir(work.path()).filePath(QStringLiteral("TSMsg.ts"));
  // If the source is missing or compiling fails, the message file stays closed. The groups that
  // need it check IsOpen and open the compiled file themselves.
  if (QFileInfo::exists(source) &&
      CompileMsgFile(source.toStdString(), target.toStdString(), work.path().toStdString(), Today()))
    messages.OpenMsgFile(target.toStdString());
  context.messages = &messages;
  context.help = &help;
  context.wait = &wait;
  context.programTitle = QStringLiteral("Morva-Tessaro");
  context.workDir = work.path().toStdString();
}

void ShellShots(ShotStudio& studio, const Grab& grab) {
  GuiContext& context = studio.context;
  {
    ControlsGallery gallery(context);
    grab(QStringLiteral("controls"), &gallery);
  }
  for (int edition : {0, 2}) {
    context.editionNo = static_cast<std::uint8_t>(edition);
    THaftungTS disclaimer(context, nullptr);
    // The exclusion box is ticked only for edition 2, so the two disclaimer pictures differ in
    // that box as well as in edition.
    disclaimer.CAusschluss->setChecked(edition == 2);
    grab(QStringLiteral("disclaimer-edition%1").arg(edition), &disclaimer);
  }
  // The array is indexed by the edition number itself, so it must reach index 4 even though
  // editions 1 and 3 are never pictured; for example, edition 4 takes "Estra-Tessaro".
  const QString titles[] = {QStringLiteral("Morva-Tessaro"), QStringLiteral("Tessaro"), QStringLiteral("Borea-Tessaro"),
                            QStringLiteral("Tessaro"), QStringLiteral("Estra-Tessaro")};
  for (int edition : {0, 2, 4}) {
    context.editionNo = static_cast<std::uint8_t>(edition);
    context.programTitle = titles[edition];
    TInfoTS info(context, nullptr);
    grab(QStringLiteral("info-edition%1").arg(edition), &info);
  }
  // Restores edition 0 and its title so the groups that follow see the same context as at the
  // start.
  context.editionNo = 0;
  context.programTitle = titles[0];

  QWidget owner;
  owner.resize(551, 352);
  owner.show();
  studio.wait.ShowWait(&owner, 101, kWaitShowCancel | kWaitShowProgress);
  studio.wait.SetWaitProgress(40);
  grab(QStringLiteral("wait"), studio.wait.Window());
  studio.wait.HideWait();
  // This second wait window has no cancel flag and no progress value set, unlike the first one.
  studio.wait.ShowWait(&owner, 1201, kWaitShowProgress);
  grab(QStringLiteral("wait-unknown-number"), studio.wait.Window());
  studio.wait.HideWait();

  // Each box with the parameters its caller passes.
  const std::pair<int, const char*> boxes[] = {{26, "08.09.2025"}, {7, "12345679"}, {1201, ""}};
  for (const auto& [number, param] : boxes) {
    // Parameter 1 is set again for every box, so no value carries over from the box before.
    studio.messages.SetMsgParam(1, param);
    const auto box = BuildQtMessageBox(nullptr, studio.messages.BuildMsgBox(number));
    grab(QStringLiteral("message-%1").arg(number), box.get());
  }

  studio.help.ShowContext(500006);
  // Browser() is checked because ShowContext may leave no browser open, for example when no help
  // pages were found. CloseAllHelp then runs either way.
  if (studio.help.Browser() != nullptr) grab(QStringLiteral("help"), studio.help.Browser()->window());
  studio.help.CloseAllHelp();
}

}  // namespace tessaro
