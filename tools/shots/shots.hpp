// tessaro-shots: renders the program's windows in a realistic state to PNG files. Each group
// of pictures is a function that builds its windows in the studio and hands each one to `grab`.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <functional>

#include "app/gui/gui_context.hpp"
#include "app/gui/help_window.hpp"
#include "app/messages.hpp"
#include "dialogs/wait_form.hpp"

class QWidget;

namespace tessaro {

// What every picture can use: the message texts compiled from the shipped source, the help
// window over the shipped pages, the wait state and a temporary working directory.
struct ShotStudio {
  ShotStudio();
  QTemporaryDir work;
  MessageService messages;
  HelpWindows help;
  WaitState wait;
  GuiContext context;
};

// Saves `window` (shown, with a drawn title bar carrying its caption) as `name`.
using Grab = std::function<void(const QString& name, QWidget* window)>;

// The shell's dialogs, the message boxes and the help window.
void ShellShots(ShotStudio& studio, const Grab& grab);
// The main window on the sample installation, before and after the disclaimer.
void MainWindowShots(ShotStudio& studio, const Grab& grab);
// The bank search over the sample data, unfiltered and narrowed to "Berlin".
void BankSearchShots(ShotStudio& studio, const Grab& grab);
// The manual determination with a derived IBAN, and its "Warum?" window.
void ManualShots(ShotStudio& studio, const Grab& grab);
// The IBAN and CI checks after a check with their messages, the country list in both modes.
void CheckShots(ShotStudio& studio, const Grab& grab);
// The DK conversion with the example request file loaded, and its wait window during a run.
void DkConversionShots(ShotStudio& studio, const Grab& grab);
// The free-format conversion with a delimited file loaded, in both formats.
void FreeConversionShots(ShotStudio& studio, const Grab& grab);

}  // namespace tessaro
