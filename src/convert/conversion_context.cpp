#include "convert/conversion_context.hpp"

#include "support/fields.hpp"

namespace tessaro {

std::string FieldFormat(const Schnitt& s) {
  std::string fmt(2, '\0');
  // Without a separator the whole line is one field; NUL never survives the valid-character
  // filter, so it cannot end a field by accident.
  fmt[0] = s.hasSeparator ? (s.separator == '\t' ? kTabSetting : s.separator) : '\0';
  fmt[1] = s.hasDelimiter ? s.delimiter : kNoQualifierSetting;
  return fmt;
}

bool RunOutcome::HasWarning(RunWarning w) const {
  for (const RunWarning x : warnings)
    if (x == w) return true;
  return false;
}

void RunOutcome::AddDamage(const DamageReport& report) {
  damage.Append(report);
  if (damage.any() && !HasWarning(RunWarning::kSpreadsheetDamage)) warnings.push_back(RunWarning::kSpreadsheetDamage);
}

ProgressGate::ProgressGate(const RunHooks* hooks, std::uint64_t total)
    : total_(total), next_(std::numeric_limits<std::uint64_t>::max()) {
  if (hooks != nullptr && hooks->progress) {
    progress_ = &hooks->progress;
    next_ = kProgressStepBytes;
  }
}

void ProgressGate::Finish(std::uint64_t done) {
  if (progress_ != nullptr && (!reported_ || done != last_)) Report(done);
}

void ProgressGate::Report(std::uint64_t done) {
  (*progress_)(done, total_);
  reported_ = true;
  last_ = done;
  next_ = done + kProgressStepBytes;
}

}  // namespace tessaro
