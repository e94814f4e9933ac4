/*
 * Runs a conversion job on a worker thread while the GUI thread spins a local event loop, shows
 * the wait form and moves its bar from a poll timer. The worker reports progress and reads a
 * cancel flag through RunHooks, which are backed by shared atomics. The timer copies the wait
 * form's cancel request into that flag. The file also provides native file dialogs, path
 * conversion, form message display and the read-only preview memo.
 */
#include "dialogs/conversion_runner.hpp"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QTimer>
#include <atomic>
#include <memory>
#include <thread>

#include "app/gui/qt_text.hpp"
#include "app/gui/window_routines.hpp"
#include "app/messages.hpp"
#include "dialogs/wait_form.hpp"

namespace tessaro {

namespace {

// Written by the worker, read by the poll timer; nothing else crosses the threads.
struct RunShared {
  // Relaxed order suffices because each value is read on its own. worker.join orders the final
  // read of reports after every write.
  std::atomic<std::uint64_t> done{0};
  std::atomic<std::uint64_t> total{0};
  std::atomic<std::uint64_t> reports{0};
  std::atomic<bool> cancel{false};
};

std::int64_t AsSignedTotal(std::uint64_t total) {
  // A total above INT64_MAX becomes INT64_MAX instead of wrapping to a negative count.
  return total > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(total);
}

}  // namespace

RunOutcome ConversionRunner::Run(QWidget* owner, const ConversionWork& work) {
  // The statistics start fresh on each run, so they describe only the last job.
  stats_ = ConversionRunStats{};
  WaitState* wait = context_.wait;
  if (wait != nullptr) wait->ShowWait(owner, kConversionWaitMessage, kConversionWaitOptions);
  WaitMs(timing_.settleMs);
  // The busy cursor is set before the worker starts and reset at the end on every path, failure
  // included.
  SetCursorKind(1);

  // The hook lambdas hold the shared_ptr, so the atomics live as long as any copy of the hooks.
  auto shared = std::make_shared<RunShared>();
  RunHooks hooks;
  hooks.progress = [shared](std::uint64_t done, std::uint64_t total) {
    shared->total.store(total, std::memory_order_relaxed);
    shared->done.store(done, std::memory_order_relaxed);
    shared->reports.fetch_add(1, std::memory_order_relaxed);
  };
  hooks.cancelled = [shared] { return shared->cancel.load(std::memory_order_relaxed); };

  int shownPercent = 0;
  QEventLoop loop;
  QTimer poll;
  poll.setInterval(timing_.pollMs);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    // Polls are counted even without a wait form; only the bar and cancel handling need one.
    ++stats_.polls;
    if (wait == nullptr) return;
    if (wait->WaitCancelled()) shared->cancel.store(true, std::memory_order_relaxed);
    const int percent = ProgressPercent(shared->done.load(std::memory_order_relaxed),
                                        AsSignedTotal(shared->total.load(std::memory_order_relaxed)));
    // The wait form is only told about a changed percentage; barMoves counts those changes.
    if (percent == shownPercent) return;
    shownPercent = percent;
    ++stats_.barMoves;
    wait->SetWaitProgress(percent);
  });

  RunOutcome outcome;
  QElapsedTimer clock;
  clock.start();
  poll.start();
  // The worker captures locals by reference. That holds because Run joins it before any of them
  // goes out of scope.
  std::thread worker([&] {
    try {
      outcome = work(hooks);
    } catch (...) {
      outcome = RunOutcome::Failed(RunError::kConversionFailed);
    }
    // Queued: the loop quits on this thread, also when the run ended before the loop began.
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  // The loop has quit only after the worker posted its quit, so the join waits only for the thread
  // to end.
  worker.join();
  poll.stop();
  stats_.runMs = clock.elapsed();
  stats_.reports = shared->reports.load();

  if (wait != nullptr) {
    // The bar shows 100 for finishMs before the form hides, also after a cancel or a failure.
    wait->SetWaitProgress(100);
    WaitMs(timing_.finishMs);
    wait->HideWait();
  }
  SetCursorKind(0);
  return outcome;
}

ConversionFileDialogs NativeFileDialogs() {
  ConversionFileDialogs dialogs;
  dialogs.open = [](QWidget* owner, const QString& title, const QString& filter, const QString& proposed) {
    return QFileDialog::getOpenFileName(owner, title, proposed, filter);
  };
  dialogs.save = [](QWidget* owner, const QString& title, const QString& filter, const QString& proposed) {
    return QFileDialog::getSaveFileName(owner, title, proposed, filter);
  };
  return dialogs;
}

ChosenFile ChosenFileOf(const QString& path) {
  // The first member is the path for display, in Windows-1252 with native separators. The second
  // holds the file-system bytes for opening the file.
  return {ToCp1252(QDir::toNativeSeparators(path)), QFile::encodeName(path).toStdString()};
}

void ShowFormMessages(GuiContext& context, QWidget* owner, const FieldOutcome& outcome) {
  if (context.messages == nullptr) return;
  for (const FormMessage& m : outcome.messages) {
    // Message parameters are numbered from 1, in the order of params.
    for (std::size_t i = 0; i < m.params.size(); ++i) context.messages->SetMsgParam(static_cast<int>(i) + 1, m.params[i]);
    context.messages->ShowMsg(owner, m.number);
  }
}

QPlainTextEdit* MakePreviewMemo(QWidget* parent) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(QStringLiteral("Memo"));
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // A fixed-width font without wrapping keeps preview columns aligned; both scroll bars stay
  // visible.
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fixed.setPointSize(9);
  memo->setFont(fixed);
  return memo;
}

}  // namespace tessaro
