#include "convert/erg_code.hpp"

#include <array>

#include "derive/derivation_result.hpp"

namespace tessaro {

namespace {

struct ErgTest {
  std::uint64_t bit;
  std::string_view code;
  bool stop;
};

// Tested in this order; a later match overwrites an earlier code. The first matching test
// that stops ends the walk, which gives both rules of the table: the stopping tests 7 to 9
// form an if-else chain behind test 6, and tests 10 to 13 only run when nothing stopped
// (test 13 not after test 12).
constexpr std::array<ErgTest, 13> kErgTests = {{
    {kEnteredAccountKept, "51", false},
    {kBankDeleted, "14", false},
    {kSuccessorUsed, "13", false},
    {kBankCodeDiffers, "15", false},
    {kAccountSubstituted, "01", false},
    {kBankDeletedMark, "16", true},
    {kBankUnknown, "10", true},
    {kNoIban, "12", true},
    {kAccountInvalid, "11", true},
    {kAccountChanged, "00", false},
    {kAccountShifted, "49", false},
    {kAccountAmbiguous, "50", true},
    {kBicMissing, "23", false},
}};

}  // namespace

ErgOutcome ErgCodeFromStatus(std::uint64_t status) {
  ErgOutcome out{"00", false};
  for (const ErgTest& t : kErgTests) {
    if ((status & t.bit) == 0) continue;
    out.code = t.code;
    if (t.stop) {
      out.stop = true;
      break;
    }
  }
  return out;
}

}  // namespace tessaro
