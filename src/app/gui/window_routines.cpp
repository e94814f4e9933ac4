/*
 * Small Qt helpers for waiting, centring, the program-wide cursor and column widths.
 */
#include "app/gui/window_routines.hpp"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <QWidget>
#include <cmath>

namespace tessaro {

void WaitMs(int ms) {
  // Zero or less only handles the events already pending, once.
  if (ms <= 0) {
    QCoreApplication::processEvents();
    return;
  }
  // A local loop sleeps until an event or the timer arrives, instead of spinning.
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

void CenterWindow(const QRect& outer, QWidget* inner) {
  if (inner == nullptr) return;
  const QSize size = inner->frameGeometry().size();
  // Outer frame at (100,50) sized 800x600 and inner frame 301x201: 499/2 = 249 and 399/2 = 199, so
  // the move goes to (349,249).
  inner->move(outer.left() + (outer.width() - size.width()) / 2, outer.top() + (outer.height() - size.height()) / 2);
}

void CenterWindow(const QWidget* outer, QWidget* inner) {
  if (outer == nullptr) return;
  CenterWindow(outer->window()->frameGeometry(), inner);
}

void SetCursorKind(int kind) {
  while (QGuiApplication::overrideCursor() != nullptr) QGuiApplication::restoreOverrideCursor();
  if (kind == 1) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  if (kind == 2) QGuiApplication::setOverrideCursor(Qt::CrossCursor);
}

void SetColumnPercent(QAbstractItemView* list, int column, int percent) {
  QHeaderView* header = nullptr;
  if (auto* tree = qobject_cast<QTreeView*>(list)) header = tree->header();
  if (auto* table = qobject_cast<QTableView*>(list)) header = table->horizontalHeader();
  // Views other than tree or table views have no header here and are left alone, as are columns
  // out of range.
  if (header == nullptr || column < 0 || column >= header->count()) return;
  // A 450-pixel viewport at 33 percent gives 148.5, which lround turns into 149.
  const long width = std::lround(list->viewport()->width() * percent / 100.0);
  header->resizeSection(column, static_cast<int>(width));
}

}  // namespace tessaro
