// dialogs/wait_form: the wait window TWaitForm that the conversion runs keep on screen while
// they work, and WaitState, the one place that knows whether such a window is shown and
// whether its cancel button was pressed. The GUI owns one WaitState (GuiContext::wait).
//
// The window's title and seven lines come from a message of the message file; its option
// bits choose the cancel button (bit 0) and the progress bar (bit 1). While it is shown its
// owner is disabled, so a second run cannot start from the same dialog.
#pragma once

#include <QDialog>
#include <QPointer>
#include <array>
#include <optional>

#include "app/messages.hpp"
#include "convert/conversion_context.hpp"
#include "dialogs/controls.hpp"

class QProgressBar;

namespace tessaro {

inline constexpr int kWaitShowCancel = 1;
inline constexpr int kWaitShowProgress = 2;

class WaitState;

class TWaitForm : public QDialog {
  Q_OBJECT
 public:
  TWaitForm(WaitState& state, QWidget* owner, int messageNumber, int options, std::optional<MsgRecord> record);

  int MessageNumber() const { return messageNumber_; }
  int Options() const { return options_; }

  TKMGruppe* Gruppe = nullptr;
  QLabel* Picture = nullptr;
  std::array<QLabel*, 7> Lines{};
  TKMButton* BAbbruch = nullptr;
  QProgressBar* Bar = nullptr;

 public slots:
  // Esc acts as the cancel button when that is shown; the window itself stays until HideWait.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FillTexts();
  WaitState& state_;
  QPointer<QWidget> owner_;
  int messageNumber_;
  int options_;
  std::optional<MsgRecord> record_;
  bool firstActivation_ = true;
};

class WaitState {
 public:
  // The wait texts come from `messages` (null: every number counts as unknown).
  explicit WaitState(const MessageService* messages) : messages_(messages) {}
  ~WaitState();
  WaitState(const WaitState&) = delete;
  WaitState& operator=(const WaitState&) = delete;

  // Opens the wait window over `owner` without blocking, unless one is shown already. Disables
  // the owner, clears WaitCancelled and sets the bar to 0 at once, whether or not the window
  // system ever activates the window.
  void ShowWait(QWidget* owner, int messageNumber, int options);
  // Sets the bar (below 0 counts as 0, above 100 as 100) and lets pending events run, so the
  // bar moves and the cancel button reacts; ignored when no wait window is shown.
  void SetWaitProgress(int percent);
  // Closes the wait window and re-enables and raises the owner; ignored when none is shown.
  void HideWait();

  bool WaitCancelled() const { return cancelled_; }
  void SetWaitCancelled(bool cancelled) { cancelled_ = cancelled; }
  bool Shown() const { return shown_; }
  // The window while shown (tests, pictures).
  TWaitForm* Window() const { return form_; }

 private:
  const MessageService* messages_;
  QPointer<TWaitForm> form_;
  QPointer<QWidget> owner_;
  bool shown_ = false;
  bool cancelled_ = false;
};

// Hooks that let a conversion run on the user-interface thread drive the wait window: the
// bar follows the bytes consumed, and the run stops when the cancel button was pressed. The
// window is updated (and events run) only when the percentage changes or 100 ms have passed,
// so a run of millions of lines does not spend its time repainting.
RunHooks WaitHooks(WaitState& wait);

}  // namespace tessaro
