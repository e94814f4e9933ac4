#include "app/gui/qt_presenter.hpp"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>
#include <algorithm>
#include <QPushButton>

#include "app/gui/qt_text.hpp"

namespace tessaro {

namespace {

QMessageBox::Icon IconForKind(int kind) {
  switch (kind) {
    case kBoxExclamation: return QMessageBox::Warning;
    case kBoxInformation: return QMessageBox::Information;
    case kBoxQuestion: return QMessageBox::Question;
    case kBoxError: return QMessageBox::Critical;
    default: return QMessageBox::NoIcon;
  }
}

QString BodyText(const std::string& body) {
  QString text = FromCp1252(body);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

// The message file breaks its texts into lines on purpose; a box narrower than its longest
// line would wrap that line and leave single words on a line of their own. The box is made as
// wide as the longest line (up to a limit), by a spacer that holds the layout open.
void WidenToLongestLine(QMessageBox& dialog, const QString& text) {
  auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
  if (grid == nullptr) return;
  const QFontMetrics metrics(dialog.font());
  int widest = 0;
  for (const QString& line : text.split(u'\n')) widest = std::max(widest, metrics.horizontalAdvance(line));
  const int limit = metrics.averageCharWidth() * 110;
  const int iconRoom = metrics.height() * 4;
  grid->addItem(new QSpacerItem(std::min(widest, limit) + iconRoom, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace

std::unique_ptr<QMessageBox> BuildQtMessageBox(QWidget* parent, const MessageBox& box) {
  auto dialog = std::make_unique<QMessageBox>(parent);
  dialog->setIcon(IconForKind(box.kind));
  dialog->setWindowTitle(FromCp1252(box.title));
  dialog->setText(BodyText(box.body));
  // The texts come from the message file; they are never markup.
  dialog->setTextFormat(Qt::PlainText);
  WidenToLongestLine(*dialog, dialog->text());
  if (box.kind == kBoxQuestion) {
    dialog->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    dialog->button(QMessageBox::Yes)->setText(QStringLiteral("Ja"));
    dialog->button(QMessageBox::No)->setText(QStringLiteral("Nein"));
    dialog->setDefaultButton(box.defaultButton == 2 ? QMessageBox::No : QMessageBox::Yes);
    dialog->setEscapeButton(QMessageBox::No);
  } else {
    dialog->setStandardButtons(QMessageBox::Ok);
    dialog->setDefaultButton(QMessageBox::Ok);
    dialog->setEscapeButton(QMessageBox::Ok);
  }
  return dialog;
}

int AnswerForButton(QMessageBox::StandardButton button) {
  switch (button) {
    case QMessageBox::Yes: return kAnswerYes;
    case QMessageBox::No: return kAnswerNo;
    default: return kAnswerOk;
  }
}

int QtMessagePresenter::Present(void* owner, const MessageBox& box) {
  QApplication::beep();
  auto dialog = BuildQtMessageBox(static_cast<QWidget*>(owner), box);
  dialog->exec();
  // The service itself gives -1 for the not-found box; the button only matters otherwise.
  return AnswerForButton(dialog->standardButton(dialog->clickedButton()));
}

}  // namespace tessaro
