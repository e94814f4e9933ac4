// IBAN and creditor identifier checks on arbitrary bytes: every call returns, check digits are
// always empty or two digits from 02 to 98, and a text with its computed digits put in is valid.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "iban/creditor_id.hpp"
#include "iban/iban.hpp"

namespace {

void CheckDigitsShape(const std::string& d) {
  if (d.empty()) return;
  if (d.size() != 2 || d < "02" || d > "98") std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)tessaro::IbanCheck(text);
  const std::string digits = tessaro::IbanCheckDigits(text);
  CheckDigitsShape(digits);
  const int ci = tessaro::CiCheck(text);
  if (ci < 0 || ci > 3) std::abort();
  CheckDigitsShape(tessaro::CiCheckDigits(text));
  (void)tessaro::CiLengthOk(text);

  // Rebuild an IBAN from letters and digits only: its computed digits must make it valid.
  std::string clean;
  for (char c : text)
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) clean.push_back(c);
  if (clean.size() >= 12 && clean.size() <= 34) {
    const std::string cd = tessaro::IbanCheckDigits(clean);
    if (!cd.empty()) {
      const std::string iban = clean.substr(0, 2) + cd + clean.substr(4);
      if (!tessaro::IbanCheck(iban)) std::abort();
    }
  }
  return 0;
}
