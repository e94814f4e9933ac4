/*
 * TTS_OR_KM is the main window. It fills in default service callbacks, builds menus and a toolbar
 * whose actions carry tag numbers, and opens a message endpoint through which it answers
 * derivation and raise requests. On first activation or show, SetUp applies the edition look and
 * then either hides and announces itself to the calling program in service mode, or centres the
 * window, loads the country table and starts a single-shot timer. The timer shows the disclaimer;
 * only its acceptance enables commands, reads the validity record and may offer an update. Every
 * command passes MaskenClick, RunTag and ActionForTag.
 */
#include "bankdir/lookups.hpp"
#include "bankdir/records.hpp"
#include "iban/country_table.hpp"
#include "app/copydata_service.hpp"
#include "app/instance_raise.hpp"
#include "app/service_host.hpp"
#include "derive/derive.hpp"

#include "app/gui/main_window.hpp"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QSocketNotifier>
#include <QToolBar>
#include <QUrl>
#include <cstdio>

#include "app/gui/help_window.hpp"
#include "app/gui/image_list.hpp"
#include "app/gui/qt_text.hpp"
#include "app/gui/window_routines.hpp"
#include "app/messages.hpp"
#include "bankdir/bank_data.hpp"
#include "dialogs/haftung.hpp"
#include "dialogs/info.hpp"
#include "support/files.hpp"

namespace tessaro {

namespace {

// One toolbar entry: the tag it runs, the text used as both caption and tooltip, and the image
// number handed to ImageListIcon.
struct ToolButton {
  int tag;
  const char* hint;
  int image;
};
// The toolbar from left to right.
const ToolButton kToolButtons[] = {
    {kTagDkConversion, "IBAN-Hin/IBAN-Rück Datei nach DK (ZKA)-Norm erzeugen", 41},
    {kTagFreeConversion, "IBAN-hin/IBAN-rück mit frei definierbaren Feldern erzeugen", 40},
    {kTagManualDerivation, "IBAN manuell berechnen", 24},
    {kTagIbanCheck, "IBAN prüfen", 39},
    {kTagCiCheck, "CI prüfen", 38},
    {kTagHelp, "H i l f e", 25},
};

}  // namespace

// Empty callbacks in services_ get defaults below, so later code calls them without checks;
// messages, help and wait may stay null and are checked at each use.
TTS_OR_KM::TTS_OR_KM(MainWindowServices services, QWidget* parent)
    : QMainWindow(parent),
      services_(std::move(services)),
      look_(LookOfEdition(services_.editionNo)),
      countries_(std::make_unique<CountryTable>()),
      validity_(std::make_unique<ValidityRecord>()) {
  if (!services_.showDisclaimer) services_.showDisclaimer = ShowDisclaimer;
  if (!services_.showInfo) services_.showInfo = ShowInfo;
  if (!services_.openUrl) services_.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  if (!services_.today) services_.today = Today;
  // context_ holds copies of these pointers and values for every dialog; programTitle is filled in
  // later by ApplyEdition.
  context_.messages = services_.messages;
  context_.help = services_.help;
  context_.wait = services_.wait;
  context_.editionNo = services_.editionNo;
  context_.workDir = services_.workDir;

  // Single border, minimise button only.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  // Must precede ApplyEdition and EnableCommands, which use helpAction_, onlineAction_ and
  // toolBar_ made here.
  BuildMenus();
  picture_ = new QLabel(this);
  picture_->setObjectName(QStringLiteral("Picture"));
  // The picture stretches to fill the label, which is the whole central area.
  picture_->setScaledContents(true);
  setCentralWidget(picture_);

  timer_.setSingleShot(true);
  timer_.setInterval(kStartupDelayMs);
  connect(&timer_, &QTimer::timeout, this, &TTS_OR_KM::TimerFired);

  // The look is known before the window is shown, so it opens at its final size.
  ApplyEdition();
  // Menu, toolbar and keys stay off until the disclaimer is accepted, which in service mode
  // never comes: there the window ignores Esc and F1.
  EnableCommands(false);
  OpenEndpoint();
}

TTS_OR_KM::~TTS_OR_KM() { CloseEndpoint(); }

void TTS_OR_KM::OpenEndpoint() {
  // Context and session are made even without a runtime directory, because RequestsAnswered and
  // HandleBusMessage dereference session_.
  derive_ = std::make_unique<DeriveContext>();
  derive_->data = services_.data;
  session_ = std::make_unique<ServiceSession>();
  session_->derive = derive_.get();
  session_->clientWindow = services_.clientWindow;
  // Without a runtime directory no endpoint exists, so neither service requests nor raise messages
  // can arrive.
  if (services_.runtimeDir.empty()) return;
  endpoint_ = BusEndpoint::Create(services_.runtimeDir,
                                  [this](const BusMessage& m) { return HandleBusMessage(m); });
  if (!endpoint_) return;
  session_->endpoint = endpoint_.get();
  // raiseMessage_ stays 0 when registration fails, and HandleBusMessage then never treats a
  // message as a raise request.
  raiseMessage_ = RegisterWindowMessage(services_.runtimeDir, kRaiseMainWindowMessageName);
  // The epoll descriptor turns readable for every caller and message, so one notifier serves
  // all connections; the endpoint then handles what has arrived without waiting.
  busNotifier_ = new QSocketNotifier(endpoint_->notifyFd(), QSocketNotifier::Read, this);
  connect(busNotifier_, &QSocketNotifier::activated, this, [this] {
    if (endpoint_) endpoint_->Pump(0);
  });
  // The main window's handle is published under the runtime directory; CloseEndpoint withdraws it
  // again.
  PublishMainWindow(services_.runtimeDir, endpoint_->handle());
  // A calling program that comes back under the same handle finds this service again.
  if (ServiceMode()) WriteHandleFile(ServiceMarkerPath(services_.runtimeDir, services_.clientWindow), endpoint_->handle());
}

void TTS_OR_KM::CloseEndpoint() {
  if (!endpoint_) return;
  // The notifier goes first, so no activation can call Pump on an endpoint that is being torn
  // down.
  delete busNotifier_;
  busNotifier_ = nullptr;
  const std::string marker = ServiceMarkerPath(services_.runtimeDir, services_.clientWindow);
  // The marker is removed only while it still holds this endpoint's handle, so a marker since
  // rewritten with another handle stays.
  if (ServiceMode() && ReadHandleFile(marker) == endpoint_->handle()) std::remove(marker.c_str());
  WithdrawMainWindow(services_.runtimeDir, endpoint_->handle());
  // Cleared before the reset, so the session never points at a destroyed endpoint.
  session_->endpoint = nullptr;
  endpoint_.reset();
}

std::uint64_t TTS_OR_KM::RequestsAnswered() const { return session_->answered; }

std::int64_t TTS_OR_KM::HandleBusMessage(const BusMessage& message) {
  // The raiseMessage_ != 0 test keeps an unregistered number from matching a message whose number
  // is 0.
  if (message.kind == BusKind::kMessage && raiseMessage_ != 0 && message.number == raiseMessage_) {
    // The second start waits for this answer; the window comes forward once control is back
    // in the event loop.
    QTimer::singleShot(0, this, &TTS_OR_KM::BringToFront);
    return 1;
  }
  const std::int64_t result = HandleServiceMessage(*session_, message);
  // The flag is reset and the close queued, so the window closes from the event loop after this
  // handler has returned its result to the sender.
  if (session_->closeRequested) {
    session_->closeRequested = false;
    QTimer::singleShot(0, this, &QWidget::close);
  }
  return result;
}

void TTS_OR_KM::BringToFront() {
  // In service mode the window stays hidden even when asked to come forward.
  if (ServiceMode()) return;
  showNormal();
  raise();
  activateWindow();
}

QAction* TTS_OR_KM::AddTagAction(QMenu* menu, int tag, const QString& caption) {
  QAction* a = menu->addAction(caption);
  a->setData(tag);
  // The action is captured, so MaskenClick reads the tag from the action itself.
  connect(a, &QAction::triggered, this, [this, a] { MaskenClick(a); });
  // One action per tag; a second AddTagAction with the same tag replaces the entry.
  tagActions_[tag] = a;
  return a;
}

void TTS_OR_KM::BuildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("Datei"));
  AddTagAction(file, kTagDkConversion, QStringLiteral("IBAN-hin/IBAN-Rück Verfahren nach DK (ZKA)-Norm"));
  AddTagAction(file, kTagFreeConversion, QStringLiteral("IBAN-hin/IBAN-rück mit frei definierten Feldern"));
  file->addSeparator();
  AddTagAction(file, kTagDkDocument, QStringLiteral("Dokumentation des Verfahren nach DK (ZKA)"));
  AddTagAction(file, kTagExamplesDocument, QStringLiteral("Beispiele für die Umsetzung"));

  QMenu* calc = menuBar()->addMenu(QStringLiteral("Berechnen und Prüfen"));
  AddTagAction(calc, kTagManualDerivation, QStringLiteral("IBAN berechnen"));
  calc->addSeparator();
  AddTagAction(calc, kTagIbanCheck, QStringLiteral("IBAN prüfen"));
  AddTagAction(calc, kTagCiCheck, QStringLiteral("CI prüfen"));
  AddTagAction(calc, kTagBankSearch, QStringLiteral("Bankleitzahl oder BIC suchen"));

  QMenu* infos = menuBar()->addMenu(QStringLiteral("Infos"));
  AddTagAction(infos, kTagIbanCountries, QStringLiteral("Liste der Länder mit einer IBAN"));
  AddTagAction(infos, kTagSepaCountries, QStringLiteral("Liste der SEPA-Länder"));

  QMenu* help = menuBar()->addMenu(QStringLiteral("Hilfe"));
  // The help and online captions stay empty here; ApplyEdition sets them per edition.
  helpAction_ = AddTagAction(help, kTagHelp, QString());
  onlineAction_ = AddTagAction(help, kTagOnline, QString());
  AddTagAction(help, kTagValidity, QStringLiteral("Gültigkeit des BLZ-Bestandes"));
  help->addSeparator();
  AddTagAction(help, kTagCopyright, QStringLiteral("Copyright"));

  toolBar_ = new QToolBar(this);
  toolBar_->setObjectName(QStringLiteral("ActionToolBar"));
  toolBar_->setMovable(false);
  toolBar_->setFloatable(false);
  toolBar_->setIconSize(QSize(24, 24));
  toolBar_->setContextMenuPolicy(Qt::PreventContextMenu);
  addToolBar(Qt::TopToolBarArea, toolBar_);
  // Toolbar actions are not entered in tagActions_; EnableCommands reaches them through
  // toolBar_->actions().
  for (const ToolButton& b : kToolButtons) {
    QAction* a = toolBar_->addAction(ImageListIcon(b.image), QString::fromUtf8(b.hint));
    a->setToolTip(QString::fromUtf8(b.hint));
    a->setData(b.tag);
    connect(a, &QAction::triggered, this, [this, a] { MaskenClick(a); });
  }

  // Esc closes the window, F1 opens the help at its contents.
  QAction* esc = new QAction(this);
  esc->setShortcut(Qt::Key_Escape);
  connect(esc, &QAction::triggered, this, &QWidget::close);
  QAction* f1 = new QAction(this);
  f1->setShortcut(Qt::Key_F1);
  // F1 carries kTagHelp, so it takes the same RunTag path as the help menu entry.
  f1->setData(int{kTagHelp});
  connect(f1, &QAction::triggered, this, [this, f1] { MaskenClick(f1); });
  for (QAction* key : {esc, f1}) {
    // With WindowShortcut the keys act only while this window is the active one, not inside a
    // separate dialog window.
    key->setShortcutContext(Qt::WindowShortcut);
    addAction(key);
    keyActions_.push_back(key);
  }
}

QAction* TTS_OR_KM::ActionOfTag(int tag) const {
  const auto it = tagActions_.find(tag);
  return it == tagActions_.end() ? nullptr : it->second;
}

void TTS_OR_KM::EnableCommands(bool enabled) {
  commandsEnabled_ = enabled;
  // Containers and every action are switched, so while disabled neither menu, toolbar nor Esc and
  // F1 react.
  menuBar()->setEnabled(enabled);
  toolBar_->setEnabled(enabled);
  for (const auto& [tag, action] : tagActions_) action->setEnabled(enabled);
  for (QAction* a : toolBar_->actions()) a->setEnabled(enabled);
  for (QAction* key : keyActions_) key->setEnabled(enabled);
}

void TTS_OR_KM::ApplyEdition() {
  // look_ is read anew from the edition number, so a changed editionNo takes effect on each call.
  look_ = LookOfEdition(services_.editionNo);
  context_.programTitle = FromCp1252(look_.programTitle);
  helpAction_->setText(FromCp1252(look_.helpCaption));
  onlineAction_->setText(FromCp1252(look_.onlineCaption));
  // The client height counts from below the menu, as the toolbar and the picture share it.
  setFixedSize(look_.clientWidth, kMainClientHeight + menuBar()->sizeHint().height());

  // An empty workDir leaves the picture path relative to the current directory.
  const std::string picturePath = services_.workDir.empty() ? std::string(look_.picture)
                                                            : AddBackslash(services_.workDir) + look_.picture;
  QPixmap pixmap;
  // An empty picture name or a missing file gives a null pixmap, and the label is then hidden.
  if (look_.picture[0] != '\0' && FileThere(picturePath)) pixmap.load(QString::fromStdString(picturePath));
  picture_->setPixmap(pixmap);
  picture_->setVisible(!pixmap.isNull());
}

void TTS_OR_KM::SetUp() {
  // Runs only once; the activation path and the queued show path both reach here, and the flag
  // turns the later one into a no-op.
  if (!firstActivation_) return;
  firstActivation_ = false;
  ApplyEdition();
  if (ServiceMode()) {
    // The calling program only needs to know where to send its requests; the window never
    // shows, loads no country table and brings no disclaimer.
    hide();
    // The result is not used; without a client or endpoint the announcement simply does not
    // happen.
    AnnounceToClient(*session_);
    return;
  }
  setWindowIcon(ImageListIcon(look_.iconImage));
  setWindowTitle(context_.programTitle);
  if (const QScreen* s = screen()) CenterWindow(s->availableGeometry(), this);
  // Without a data set the country table stays as constructed.
  if (services_.data != nullptr) LoadCountryTable(*services_.data, *countries_);
  // The disclaimer follows in TimerFired after kStartupDelayMs, once control is back in the event
  // loop.
  timer_.start();
}

void TTS_OR_KM::TimerFired() {
  timer_.stop();
  // A refused disclaimer closes the window with commands still disabled.
  if (!services_.showDisclaimer(context_, this)) {
    close();
    return;
  }
  EnableCommands(true);
  if (services_.data != nullptr) ReadValidity(*services_.data, *validity_);
  // The question compares the validity record's end date with the today callback; on yes the
  // edition's update address is opened.
  if (services_.messages != nullptr &&
      AskForUpdate(*services_.messages, this, validity_->ValidUntil.get(), services_.today()))
    services_.openUrl(QUrl(QString::fromLatin1(look_.updateAddress)));
}

void TTS_OR_KM::MaskenClick(QObject* sender) {
  // A sender that is not an action, or an action whose data is not an int, is ignored.
  const auto* action = qobject_cast<const QAction*>(sender);
  if (action == nullptr) return;
  bool ok = false;
  const int tag = action->data().toInt(&ok);
  if (ok) RunTag(tag);
}

void TTS_OR_KM::RunTag(int tag) {
  // The predicate lets ActionForTag see which dialogs services_.dialogs holds.
  const MainAction a = ActionForTag(tag, [this](FunctionDialog d) { return services_.dialogs.count(d) > 0; });
  switch (a.kind) {
    case MainActionKind::kDialog: services_.dialogs.at(a.dialog)(context_, this, a.mode); break;
    case MainActionKind::kNotAvailable:
      if (services_.messages != nullptr) services_.messages->ShowMsg(this, a.message);
      break;
    case MainActionKind::kDocument: OpenDocument(a.document); break;
    case MainActionKind::kHelpContents:
      if (services_.help != nullptr) services_.help->ShowContents();
      break;
    case MainActionKind::kOnlineAddress: services_.openUrl(QUrl(QString::fromLatin1(look_.onlineAddress))); break;
    case MainActionKind::kMessage:
      // The validity message shows the data set's from and until dates, read in TimerFired.
      if (services_.messages != nullptr)
        ShowValidity(*services_.messages, this, validity_->ValidFrom.get(), validity_->ValidUntil.get());
      break;
    case MainActionKind::kInfoDialog: services_.showInfo(context_, this); break;
    case MainActionKind::kNothing: break;
  }
}

void TTS_OR_KM::OpenDocument(const char* name) {
  // A missing document or a missing handler is not reported.
  const QDir dir(services_.workDir.empty() ? QDir::currentPath() : QString::fromStdString(services_.workDir));
  services_.openUrl(QUrl::fromLocalFile(dir.absoluteFilePath(QString::fromLatin1(name))));
}

bool TTS_OR_KM::event(QEvent* e) {
  // The first WindowActivate runs SetUp directly.
  if (e->type() == QEvent::WindowActivate && firstActivation_) SetUp();
  // A display without a window manager never activates the window; the set-up then runs
  // once the window is on screen, or the program would stay locked without a disclaimer.
  if (e->type() == QEvent::Show && firstActivation_)
    QTimer::singleShot(0, this, [this] { SetUp(); });
  return QMainWindow::event(e);
}

void TTS_OR_KM::closeEvent(QCloseEvent* e) {
  // The timer is stopped so a close before the disclaimer came does not bring the disclaimer up
  // afterwards.
  timer_.stop();
  Shutdown();
  e->accept();
}

void TTS_OR_KM::Shutdown() {
  // Guards against a second close running the shutdown steps again.
  if (shutDown_) return;
  shutDown_ = true;
  // The data set is held in memory by its owner and released with it; nothing is left open.
  // The service opened neither message file nor help.
  if (ServiceMode()) return;
  // The message file and help windows are closed only outside service mode.
  if (services_.messages != nullptr) services_.messages->CloseMsgFile();
  if (services_.help != nullptr) services_.help->CloseAllHelp();
}

}  // namespace tessaro
