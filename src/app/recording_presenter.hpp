// app/recording_presenter: a presenter that shows nothing and remembers every box, for tests
// and for scripted runs. It answers with queued answers first, then with a fixed answer (or,
// when none is set, the box's first answer).
#pragma once

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/messages.hpp"

namespace tessaro {

struct RecordedMessage {
  void* owner = nullptr;
  int number = 0;
  bool found = false;
  int kind = 0;
  int defaultButton = 0;
  std::string title;
  std::string body;
  std::vector<int> answers;
  std::array<std::string, 9> params;  // the service's parameters when the box was shown
  int answer = 0;                     // what the recorder answered
};

class RecordingPresenter : public MessagePresenter {
 public:
  // The presenter reads the parameters from `service` when a box is shown (may be null).
  explicit RecordingPresenter(const MessageService* service = nullptr) : service_(service) {}

  int Present(void* owner, const MessageBox& box) override;

  void QueueAnswer(int answer) { queued_.push_back(answer); }
  void SetFixedAnswer(std::optional<int> answer) { fixed_ = answer; }
  void Clear() { shown_.clear(); }

  const std::vector<RecordedMessage>& Shown() const { return shown_; }
  // The last box shown; only valid when Shown() is not empty.
  const RecordedMessage& Last() const { return shown_.back(); }
  // The numbers of all boxes shown, in order.
  std::vector<int> Numbers() const;

 private:
  const MessageService* service_;
  std::deque<int> queued_;
  std::optional<int> fixed_;
  std::vector<RecordedMessage> shown_;
};

}  // namespace tessaro
