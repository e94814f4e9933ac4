// app/gui/placement_window: remembered dialog positions applied to real windows. The file and
// the restore rules are the core's (app/placement); this side only measures and moves
// widgets. Positions and sizes are those of the window frame, as the user sees it.
#pragma once

#include <string>

class QWidget;

namespace tessaro {

// Applies slot `slot` of the placement file in `dir` ("": the working directory) to `dialog`;
// without an applied placement a dialog with a parent is centred over the parent's window.
// Gives whether the stored placement was applied (never in this system: its placement switch
// is off, so a dialog with a parent always ends up centred over it).
bool RestorePlacement(QWidget* parent, int slot, QWidget* dialog, const std::string& dir = {},
                      bool placementSwitch = false);

// Stores the dialog's position, and its size when `withSize` (else 0 and 0), in slot `slot`.
void SaveWindowPlacement(int slot, const QWidget* dialog, bool withSize, const std::string& dir = {});

}  // namespace tessaro
