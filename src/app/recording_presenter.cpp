/*
 * Records each presented box with the service's parameters at that moment. The answer is taken
 * from the queue first, then the fixed answer, then the box's first answer, or -1 when the box
 * offers none.
 */
#include "app/recording_presenter.hpp"

namespace tessaro {

int RecordingPresenter::Present(void* owner, const MessageBox& box) {
  RecordedMessage m;
  m.owner = owner;
  m.number = box.number;
  m.found = box.found;
  m.kind = box.kind;
  m.defaultButton = box.defaultButton;
  m.title = box.title;
  m.body = box.body;
  m.answers = box.answers;
  if (service_ != nullptr) m.params = service_->MsgParams();
  if (!queued_.empty()) {
    m.answer = queued_.front();
    queued_.pop_front();
  } else if (fixed_) {
    m.answer = *fixed_;
  } else {
    m.answer = box.answers.empty() ? -1 : box.answers.front();
  }
  shown_.push_back(m);
  return m.answer;
}

std::vector<int> RecordingPresenter::Numbers() const {
  std::vector<int> numbers;
  for (const auto& m : shown_) numbers.push_back(m.number);
  return numbers;
}

}  // namespace tessaro
