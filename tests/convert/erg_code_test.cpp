#include "convert/erg_code.hpp"

#include <gtest/gtest.h>

#include "derive/derivation_result.hpp"

namespace tessaro {
namespace {

struct ErgCase {
  std::uint64_t status;
  const char* code;
  bool stop;
};

TEST(ErgCode, TestsInOrderLaterOverwritesAndStopsEndTheWalk) {
  const ErgCase cases[] = {
      {0, "00", false},
      {kEnteredAccountKept, "51", false},
      {kBankDeleted | kSuccessorUsed, "13", false},           // test 3 overwrites test 2
      {kSuccessorUsed | kBankCodeDiffers, "15", false},
      {kAccountSubstituted | kAccountReplaced, "01", false},
      {kBankDeletedMark | kBankUnknown, "16", true},          // test 7 not made after a stop
      {kBankUnknown | kBicMissing, "10", true},               // test 13 not made after a stop
      {kNoIban | kAccountInvalid, "12", true},                // 8 and 9 are an if-else chain
      {kAccountInvalid | kSuccessorUsed, "11", true},
      {kSuccessorUsed | kAccountChanged, "00", false},        // test 10 writes "00" over "13"
      {kEnteredAccountKept | kAccountShifted, "49", false},
      {kAccountAmbiguous | kBicMissing, "50", true},          // test 13 not after test 12
      {kBicMissing | kSuccessorUsed, "23", false},
      {kBankCodeReplaced | kBicFromRule | kAccountReplaced, "00", false},  // bits without a test
  };
  for (const ErgCase& c : cases) {
    const ErgOutcome e = ErgCodeFromStatus(c.status);
    EXPECT_EQ(e.code, c.code) << "status 0x" << std::hex << c.status;
    EXPECT_EQ(e.stop, c.stop) << "status 0x" << std::hex << c.status;
  }
}

}  // namespace
}  // namespace tessaro
