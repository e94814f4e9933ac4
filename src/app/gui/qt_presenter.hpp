// app/gui/qt_presenter: shows the message service's boxes as modal Qt message boxes with the
// box kind's icon and buttons, the record's default button and the system beep.
#pragma once

#include <QMessageBox>
#include <memory>

#include "app/messages.hpp"

namespace tessaro {

// The message box for `box`, built but not shown: icon and buttons by box kind (1 warning,
// 2 information, 3 question with Yes and No, 4 critical, any other kind no icon; all but the
// question have OK), the default button (2: the second button, which only the question has),
// Esc giving No on the question.
std::unique_ptr<QMessageBox> BuildQtMessageBox(QWidget* parent, const MessageBox& box);
// The message service's answer for a pressed button: 6 Yes, 7 No, 1 for everything else.
int AnswerForButton(QMessageBox::StandardButton button);

class QtMessagePresenter : public MessagePresenter {
 public:
  // `owner` is the QWidget the box is modal to, or null.
  int Present(void* owner, const MessageBox& box) override;
};

}  // namespace tessaro
