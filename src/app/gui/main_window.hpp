// app/gui/main_window: the main window TTS_OR_KM: menu, action toolbar and the edition's
// picture. Every menu entry and toolbar button carries a tag, and MaskenClick carries out the
// action that ActionForTag (app/main_actions) chooses for it. On the first activation the
// window takes on its edition's look and loads the country table; 500 ms later the disclaimer
// must be accepted before menu, toolbar and keys work, then the age of the bank data is
// checked. Closing shuts the bank data, the message file and the help windows down.
//
// With a runtime directory the window also owns its endpoint on the window-message bus: it
// names itself as the running instance's main window, comes to the front when a second start
// asks, and answers copy-data requests (app/copydata_service). Started for a calling program
// (a client window) it stays hidden: its set-up only announces it to that program.
#pragma once

#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/gui/gui_context.hpp"
#include "app/main_actions.hpp"
#include "platform/window_bus.hpp"

class QAction;
class QLabel;
class QSocketNotifier;
class QToolBar;
class QUrl;

namespace tessaro {

class BankData;
struct CountryTable;
struct DeriveContext;
struct ServiceSession;
struct ValidityRecord;

// What the window works with; the caller owns all of it. The function members may be
// replaced (tests, pictures); empty ones fall back to the real dialogs and system calls.
struct MainWindowServices {
  BankData* data = nullptr;
  MessageService* messages = nullptr;
  HelpWindows* help = nullptr;
  WaitState* wait = nullptr;
  std::uint8_t editionNo = 0;
  std::string workDir;  // documents and pictures are looked up here ("" : the current directory)

  std::function<bool(GuiContext&, QWidget*)> showDisclaimer;
  std::function<void(GuiContext&, QWidget*)> showInfo;
  std::function<void(const QUrl&)> openUrl;
  std::function<DateNumber()> today;
  // The function dialogs of this build, by kind; the mode is the country list's.
  std::map<FunctionDialog, std::function<void(GuiContext&, QWidget*, int mode)>> dialogs;

  // The message bus: empty, the window has no endpoint.
  std::string runtimeDir;
  // The calling program's window (WND=); not 0 puts the window in service mode.
  WindowHandle clientWindow = 0;
};

class TTS_OR_KM : public QMainWindow {
  Q_OBJECT
 public:
  explicit TTS_OR_KM(MainWindowServices services, QWidget* parent = nullptr);
  ~TTS_OR_KM() override;

  // Carries out the action of the sender's tag (a QAction whose data is the tag).
  void MaskenClick(QObject* sender);
  // The same for a tag directly.
  void RunTag(int tag);

  // The first activation (runs once): edition look, window icon and title, country table,
  // and the timer that brings the disclaimer.
  void SetUp();
  // The timer's work: disclaimer, then the validity question.
  void TimerFired();

  // What a second start asks for: the window in its normal state, in front and active. In
  // service mode nothing happens, the window stays hidden.
  void BringToFront();
  bool ServiceMode() const { return services_.clientWindow != 0; }
  // The window's endpoint, null without a runtime directory or when it could not be opened.
  BusEndpoint* Endpoint() const { return endpoint_.get(); }
  // Copy-data requests answered so far.
  std::uint64_t RequestsAnswered() const;

  // Whether menu, toolbar and keys work (only after the disclaimer was accepted).
  bool CommandsEnabled() const { return commandsEnabled_; }
  QAction* ActionOfTag(int tag) const;
  QToolBar* ToolBar() const { return toolBar_; }
  QLabel* PictureArea() const { return picture_; }
  QTimer& StartTimer() { return timer_; }
  const ValidityRecord& Validity() const { return *validity_; }
  const EditionLook& Look() const { return look_; }
  GuiContext& Context() { return context_; }
  const CountryTable& Countries() const { return *countries_; }
  bool ShutDown() const { return shutDown_; }

 protected:
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void BuildMenus();
  QAction* AddTagAction(QMenu* menu, int tag, const QString& caption);
  void EnableCommands(bool enabled);
  void ApplyEdition();
  void OpenDocument(const char* name);
  void Shutdown();
  void OpenEndpoint();
  void CloseEndpoint();
  std::int64_t HandleBusMessage(const BusMessage& message);

  MainWindowServices services_;
  GuiContext context_;
  EditionLook look_;
  std::unique_ptr<CountryTable> countries_;
  // Held by pointer: the core headers that define them must not meet Qt's keyword macros.
  std::unique_ptr<ValidityRecord> validity_;
  bool firstActivation_ = true;
  bool commandsEnabled_ = false;
  bool shutDown_ = false;
  QTimer timer_;
  std::map<int, QAction*> tagActions_;
  std::vector<QAction*> keyActions_;
  QAction* helpAction_ = nullptr;
  QAction* onlineAction_ = nullptr;
  QToolBar* toolBar_ = nullptr;
  QLabel* picture_ = nullptr;

  std::unique_ptr<DeriveContext> derive_;
  std::unique_ptr<ServiceSession> session_;
  std::unique_ptr<BusEndpoint> endpoint_;
  QSocketNotifier* busNotifier_ = nullptr;
  std::uint32_t raiseMessage_ = 0;
};

}  // namespace tessaro
