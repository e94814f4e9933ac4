/*
 * Collects a check's messages in order, each with at most nine parameters; Refuse appends a
 * message as Report does and then marks the outcome refused.
 */
#include "forms/form_outcome.hpp"

#include <utility>

namespace tessaro {

namespace {
constexpr std::size_t kMaxParams = 9;
}

void FieldOutcome::Report(int number, std::vector<std::string> params) {
  if (params.size() > kMaxParams) params.resize(kMaxParams);
  messages.push_back(FormMessage{number, std::move(params)});
}

void FieldOutcome::Refuse(int number, std::vector<std::string> params) {
  Report(number, std::move(params));
  refused = true;
}

}  // namespace tessaro
