// convert/erg_code: the two-digit result code ("Erg-Code") that the file conversions write
// for every line, computed from the derivation's status bits. The conversions do not use the
// derivation's own result code: their table differs in order and in which outcomes withhold
// BIC and IBAN.
#pragma once

#include <cstdint>
#include <string_view>

namespace tessaro {

struct ErgOutcome {
  std::string_view code;  // "00", "01", "10", ...
  bool stop;              // true: BIC and IBAN are not written
};

ErgOutcome ErgCodeFromStatus(std::uint64_t status);

}  // namespace tessaro
