/*
 * Draws the program's icons in code. DrawingOf maps an image number to a painting function on a 24
 * by 24 grid, assembled from small helpers for sheets, lines, arrows, check marks and letters.
 * ImageListIcon renders that function at 16, 24, 32 and 48 pixels into one QIcon. A number without
 * a drawing gives an empty function and so a null icon.
 */
#include "app/gui/image_list.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <functional>

namespace tessaro {

namespace {

// Every picture is drawn on a 24 x 24 grid; the painter is scaled for larger sizes.
using Drawing = std::function<void(QPainter&)>;

// Scaling by size/24 maps the grid onto the pixmap: at 48 pixels the factor is 2, so the grid
// point (12, 7) lands at pixel (24, 14); at 16 it is 2/3.
QPixmap Render(const Drawing& draw, int size) {
  QPixmap pm(size, size);
  // The transparent fill leaves only the drawn shape visible around its edges.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 24.0, size / 24.0);
  draw(p);
  return pm;
}

const QColor kInk(32, 58, 96);
const QColor kPaper(250, 250, 246);
const QColor kGreen(46, 140, 70);
const QColor kBlue(40, 104, 170);
const QColor kOrange(214, 120, 30);

// A sheet of paper with a folded corner.
void Sheet(QPainter& p, const QRectF& r) {
  QPainterPath path;
  // The fold is 35% of the width; for the 14-unit-wide sheets below that is 4.9 units cut off the
  // top-right corner.
  const qreal fold = r.width() * 0.35;
  path.moveTo(r.left(), r.top());
  path.lineTo(r.right() - fold, r.top());
  path.lineTo(r.right(), r.top() + fold);
  path.lineTo(r.right(), r.bottom());
  path.lineTo(r.left(), r.bottom());
  path.closeSubpath();
  p.setPen(QPen(kInk, 1.2));
  p.setBrush(kPaper);
  p.drawPath(path);
  // These two strokes draw the crease inside the cut-off corner.
  p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
  p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

// Draws `count` horizontal lines, `step` apart, starting at `top`; with 4 lines, step 3 and top 7
// they lie at y = 7, 10, 13 and 16.
void Lines(QPainter& p, qreal left, qreal right, qreal top, int count, qreal step) {
  p.setPen(QPen(QColor(120, 130, 150), 1.2));
  for (int i = 0; i < count; ++i) p.drawLine(QPointF(left, top + i * step), QPointF(right, top + i * step));
}

void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& c) {
  p.setPen(QPen(c, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawLine(from, to);
  // d is the unit direction from `from` to `to`; the max keeps the division finite when both
  // points coincide. n is d turned by 90 degrees.
  const QPointF d = (to - from) / std::max(1e-6, std::hypot(to.x() - from.x(), to.y() - from.y()));
  const QPointF n(-d.y(), d.x());
  // Each barb goes 4 units back along d and 3 sideways; for the rightward arrows ending at (22,
  // 19), d is (1, 0) and n is (0, 1), so the barbs end at (18, 22) and (18, 16).
  p.drawLine(to, to - d * 4 + n * 3);
  p.drawLine(to, to - d * 4 - n * 3);
}

void CheckMark(QPainter& p, QPointF at, qreal s) {
  p.setPen(QPen(kGreen, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // Three points relative to `at`: (0, s/2), (0.38 s, 0.9 s), (s, 0); with s = 9 at (13, 12) the
  // mark runs through (13, 16.5), (16.42, 20.1) and (22, 12).
  p.drawPolyline(QPolygonF{at + QPointF(0, s * 0.5), at + QPointF(s * 0.38, s * 0.9), at + QPointF(s, 0)});
}

// The pixel size is in grid units, since the painter is already scaled; a pixel value of 15 gives
// a 30-pixel glyph in the 48-pixel picture.
void Letters(QPainter& p, const QRectF& r, const QString& text, const QColor& c, qreal pixel) {
  QFont f = p.font();
  f.setBold(true);
  f.setPixelSize(qRound(pixel));
  p.setFont(f);
  p.setPen(c);
  p.drawText(r, Qt::AlignCenter, text);
}

// The check dialogs: the checked thing's name on a card, with a check mark.
Drawing CheckedCard(QRectF card, QString text, qreal pixel) {
  // Card, text and size are captured by value because the function is called after this one has
  // returned.
  return [card, text, pixel](QPainter& p) {
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(kPaper);
    p.drawRoundedRect(card, 2, 2);
    Letters(p, card, text, kInk, pixel);
    // The check mark sits at a fixed grid place, the same for every card, over the card's right
    // half.
    CheckMark(p, QPointF(13, 12), 9);
  };
}

// Window icon: a rounded square in the edition's colour with a "T".
Drawing EditionIcon(QColor top, QColor bottom) {
  return [top, bottom](QPainter& p) {
    // Vertical gradient over the full grid height, from `top` at y = 0 to `bottom` at y = 24.
    QLinearGradient g(0, 0, 0, 24);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 1, 22, 22), 5, 5);
    p.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap));
    // Crossbar, then stem, of the white letter.
    p.drawLine(QPointF(6.5, 7), QPointF(17.5, 7));
    p.drawLine(QPointF(12, 7), QPointF(12, 18.5));
  };
}

// Numbers not listed fall to the default and return an empty function, which ImageListIcon turns
// into a null icon.
Drawing DrawingOf(int index) {
  switch (index) {
    case 24:  // manual derivation: a calculator
      return [](QPainter& p) {
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(QColor(226, 232, 240));
        p.drawRoundedRect(QRectF(4.5, 2.5, 15, 19), 2, 2);
        p.setBrush(QColor(200, 230, 210));
        p.drawRect(QRectF(7, 5, 10, 4));
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        // A 3 by 3 key grid, keys 3.6 units apart across and 3.3 units down.
        for (int r = 0; r < 3; ++r)
          for (int c = 0; c < 3; ++c) p.drawRect(QRectF(7 + c * 3.6, 11 + r * 3.3, 2.6, 2.3));
      };
    case 25:  // help: a question mark in a blue disc
      return [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawEllipse(QRectF(2, 2, 20, 20));
        Letters(p, QRectF(2, 2, 20, 20), QStringLiteral("?"), Qt::white, 15);
      };
    case 38: return CheckedCard(QRectF(1.5, 5.5, 17, 12), QStringLiteral("CI"), 8.5);
    case 39: return CheckedCard(QRectF(0.5, 5.5, 19, 12), QStringLiteral("IBAN"), 6.5);
    case 40:  // free format: a sheet with columns and an arrow
      return [](QPainter& p) {
        Sheet(p, QRectF(2.5, 1.5, 14, 18));
        p.setPen(QPen(kOrange, 1.4));
        for (int i = 0; i < 4; ++i) {
          p.drawLine(QPointF(4.5, 7 + i * 3), QPointF(7.5, 7 + i * 3));
          p.drawLine(QPointF(9, 7 + i * 3), QPointF(13.5, 7 + i * 3));
        }
        Arrow(p, QPointF(13, 19), QPointF(22, 19), kGreen);
      };
    case 41:  // DK file: a sheet of lines and an arrow
      return [](QPainter& p) {
        Sheet(p, QRectF(2.5, 1.5, 14, 18));
        Lines(p, 4.5, 13.5, 7, 4, 3);
        Letters(p, QRectF(3, 1.5, 9, 5), QStringLiteral("DK"), kBlue, 5);
        Arrow(p, QPointF(13, 19), QPointF(22, 19), kGreen);
      };
    case 42: return EditionIcon(QColor(48, 110, 180), QColor(20, 50, 100));
    case 43: return EditionIcon(QColor(60, 160, 150), QColor(20, 90, 90));
    case 44: return EditionIcon(QColor(200, 70, 60), QColor(120, 30, 30));
    default: return {};
  }
}

}  // namespace

QIcon ImageListIcon(int index) {
  const Drawing draw = DrawingOf(index);
  if (!draw) return {};
  QIcon icon;
  // With one pixmap per size, QIcon can pick the closest size for each use instead of scaling one.
  for (int size : {16, 24, 32, 48}) icon.addPixmap(Render(draw, size));
  return icon;
}

}  // namespace tessaro
