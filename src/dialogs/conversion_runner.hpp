// dialogs/conversion_runner: runs a conversion of the core on a worker thread while the wait
// window shows its progress, so that the dialogs stay answering during a run of millions of
// lines. The user-interface thread only polls: a few times per second it moves the bar to the
// run's latest position and passes a press of the cancel button on to the run, which stops
// before its next line and keeps the lines written so far. The run's outcome comes back on
// the user-interface thread, as the return value.
#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "app/gui/gui_context.hpp"
#include "convert/conversion_context.hpp"
#include "forms/conversion_form.hpp"
#include "forms/form_outcome.hpp"

namespace tessaro {

// The conversion to run: called once, on the worker thread, with the hooks it must hand to
// the core's run. It must not touch any widget.
using ConversionWork = std::function<RunOutcome(const RunHooks& hooks)>;

struct ConversionRunTiming {
  int settleMs = 200;  // the wait window is on screen this long before the run starts
  int finishMs = 500;  // the full bar stays this long before the window closes
  int pollMs = 200;    // how often the bar and the cancel button are looked at
};

// What the user-interface thread saw of the last run (for measurements).
struct ConversionRunStats {
  std::uint64_t polls = 0;        // ticks of the poll timer during the run
  std::uint64_t barMoves = 0;     // times the bar got a new value during the run
  std::uint64_t reports = 0;      // progress reports that reached the runner from the run
  qint64 runMs = 0;               // from the start of the work to its end
};

class ConversionRunner {
 public:
  explicit ConversionRunner(GuiContext& context, ConversionRunTiming timing = {})
      : context_(context), timing_(timing) {}

  // Shows the wait window (message 101, cancel button and bar) over `owner`, which is disabled
  // meanwhile, runs `work` off this thread until it ends, and closes the window again. An
  // exception that leaves `work` ends the run with kConversionFailed.
  RunOutcome Run(QWidget* owner, const ConversionWork& work);

  const ConversionRunStats& Stats() const { return stats_; }

 private:
  GuiContext& context_;
  ConversionRunTiming timing_;
  ConversionRunStats stats_;
};

// The file dialogs of the conversion dialogs, replaceable so that tests choose files without
// a real dialog. Each gives the chosen path, or an empty text when the user cancelled.
struct ConversionFileDialogs {
  using Ask = std::function<QString(QWidget* owner, const QString& title, const QString& filter,
                                    const QString& proposedPath)>;
  Ask open;
  Ask save;  // asks before overwriting an existing file
};
// The platform's file dialogs.
ConversionFileDialogs NativeFileDialogs();

// A path of a file dialog as the conversions take it: its name as shown (code page 1252) and
// its path in the file system's encoding.
ChosenFile ChosenFileOf(const QString& path);

// Shows the messages of `outcome` over `owner` in order, each after its parameters are set.
void ShowFormMessages(GuiContext& context, QWidget* owner, const FieldOutcome& outcome);

// The read-only preview of an input file both conversion dialogs show: fixed-pitch 9-point
// font (so fixed-length columns line up under the ruler), no wrapping, both scroll bars.
QPlainTextEdit* MakePreviewMemo(QWidget* parent);

}  // namespace tessaro
