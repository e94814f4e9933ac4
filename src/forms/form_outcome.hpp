// forms/form_outcome: what a dialog does after a field check: the numbered messages it shows,
// in order, and whether the check refuses.
#pragma once

#include <string>
#include <vector>

namespace tessaro {

// A message number and the parameters to set before showing it. A message names at most nine
// parameters; the dialog sets parameter 1 first (which clears the others), then 2, 3 ... An
// empty list sets nothing, so the parameters of the message shown before stay, as the message
// service keeps them.
struct FormMessage {
  int number = 0;
  std::vector<std::string> params;  // code page 1252

  bool operator==(const FormMessage&) const = default;
};

struct FieldOutcome {
  std::vector<FormMessage> messages;  // in the order they are shown
  bool refused = false;               // the check answers false: the focus stays in the field

  // Appends a message (parameters beyond the ninth are dropped).
  void Report(int number, std::vector<std::string> params = {});
  // Appends a message and refuses.
  void Refuse(int number, std::vector<std::string> params = {});
};

}  // namespace tessaro
