// app/gui/window_routines: the small window helpers the dialogs and conversion runs share.
// All of them belong to the user-interface thread.
#pragma once

#include <QRect>

class QAbstractItemView;
class QWidget;

namespace tessaro {

// Returns after at least `ms` milliseconds; meanwhile pending window events are processed,
// so the windows repaint and a click on a cancel button gets through.
void WaitMs(int ms);

// Moves `inner` (keeping its size) so that its centre lies on the centre of `outer`: the
// offset is half the size difference, rounded toward zero. The frame rectangles count, as the
// user sees the windows.
void CenterWindow(const QRect& outer, QWidget* inner);
void CenterWindow(const QWidget* outer, QWidget* inner);

// Mouse pointer for the whole program: 1 hourglass, 2 cross, anything else the normal arrow.
void SetCursorKind(int kind);

// Sets column `column` of a list (tree or table view) to `percent` percent of the list's
// client width, rounded to the nearest pixel.
void SetColumnPercent(QAbstractItemView* list, int column, int percent);

}  // namespace tessaro
