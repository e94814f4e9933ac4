// The check-digit methods through CheckAccount: published valid accounts with their invalid
// twins, the Bundesbank's test numbers for the methods that follow its current definitions,
// and the method-specific edge cases.
#include <gtest/gtest.h>

#include <string>

#include "checkdigit/check_account.hpp"

namespace tessaro {
namespace {

// Default bank code for every case; its fourth digit is 4, which method 13 treats specially, as
// the Method13 test below shows.
constexpr const char* kBank = "12345678";

// One parameter row: a method code as text, an account of up to ten digits, and the expected
// CheckAccount result, 0 for valid and -1 for invalid; PublishedValid does not read expected.
struct Case {
  const char* method;
  const char* account;
  int expected;  // CheckResult
};

// Lets GoogleTest print a failing parameter as readable text instead of a byte dump.
std::ostream& operator<<(std::ostream& os, const Case& c) {
  return os << "method " << c.method << " account " << c.account << " expected " << c.expected;
}

// Runs CheckAccount on a copy, because CheckAccount pads the account it is given and may rewrite
// it, with a fresh context so no flags carry over from an earlier case; a code
// MethodNumberFromCode does not know becomes -1, which CheckAccount answers as valid.
int Check(const char* method, const std::string& account, const char* bank = kBank) {
  CheckContext ctx;
  std::string a = account;
  return CheckAccount(ctx, MethodNumberFromCode(method), 0, bank, a);
}

// The last digit raised by one (9 becomes 0).
std::string RaiseDigit(std::string account, std::size_t position) {
  // Position counts from 1 at the left, so position 10 is the last character of a ten-digit
  // account, and the account must be at least position characters long; 7523579246 at position 10
  // becomes 7523579247.
  char& c = account[position - 1];
  // 9 wraps to 0 so the result stays a digit and always differs from the original.
  c = c == '9' ? '0' : static_cast<char>(c + 1);
  return account;
}

class PublishedValid : public ::testing::TestWithParam<Case> {};

// Every account in these rows is ten characters long, so RaiseDigit at 10 changes only the last
// digit, and that twin must be refused.
TEST_P(PublishedValid, ValidAndItsTwinInvalid) {
  const Case& c = GetParam();
  EXPECT_EQ(Check(c.method, c.account), kCheckValid);
  EXPECT_EQ(Check(c.method, RaiseDigit(c.account, 10)), kCheckInvalid);
}

// The C7 row is the account that passes only through C7's second variant in check_account_test;
// its twin 7556837215 must fail as well.
INSTANTIATE_TEST_SUITE_P(Methods, PublishedValid,
                         ::testing::Values(Case{"00", "7523579246", 0}, Case{"01", "9557225391", 0},
                                           Case{"06", "3362835509", 0}, Case{"10", "8611308239", 0},
                                           Case{"24", "4265562596", 0}, Case{"29", "6265206259", 0},
                                           Case{"52", "0008455819", 0}, Case{"53", "0062741641", 0},
                                           Case{"57", "5120935225", 0}, Case{"87", "9908081396", 0},
                                           Case{"B9", "0014521353", 0}, Case{"D1", "6718675537", 0},
                                           Case{"E1", "0632469764", 0}, Case{"C7", "7556837214", 0}));

// Raising position 10 gives 9358085126, still valid because method 17 takes its check digit from
// position 8; raising position 8 gives 9358085225, which is refused.
TEST(Method17, CheckDigitSitsInPosition8) {
  EXPECT_EQ(Check("17", "9358085125"), kCheckValid);
  EXPECT_EQ(Check("17", RaiseDigit("9358085125", 10)), kCheckValid);  // position 10 is not checked
  EXPECT_EQ(Check("17", RaiseDigit("9358085125", 8)), kCheckInvalid);
}

// The Bundesbank's test numbers (valid 0, invalid -1) for the methods whose definitions were
// brought in line with the Bundesbank; rows marked "constructed" are worked examples that
// show a difference no published number shows.
class BundesbankNumbers : public ::testing::TestWithParam<Case> {};

// expected is compared with the CheckAccount result directly, so 0 and -1 stand for kCheckValid
// and kCheckInvalid; accounts written with fewer than ten digits are padded with leading zeros by
// CheckAccount.
TEST_P(BundesbankNumbers, Verdict) {
  const Case& c = GetParam();
  EXPECT_EQ(Check(c.method, c.account), c.expected);
}

// The last two rows differ only in position 10; with remainder 10 positions 9 and 10 must be
// equal, so ...99 passes and ...98 fails.
INSTANTIATE_TEST_SUITE_P(
    Method35, BundesbankNumbers,
    ::testing::Values(Case{"35", "0000108443", 0}, Case{"35", "0000107451", 0}, Case{"35", "0000102921", 0},
                      Case{"35", "0000102349", 0}, Case{"35", "0000101709", 0},
                      Case{"35", "0000101599", 0},    // remainder 10, positions 9 and 10 equal
                      Case{"35", "0000101598", -1}));  // remainder 10, positions differ

// Accounts of four to ten digits are passed as written.
INSTANTIATE_TEST_SUITE_P(
    Method74, BundesbankNumbers,
    ::testing::Values(Case{"74", "239314", 0}, Case{"74", "239319", 0}, Case{"74", "1016", 0},
                      Case{"74", "26260", 0}, Case{"74", "242243", 0}, Case{"74", "242248", 0},
                      Case{"74", "18002113", 0}, Case{"74", "1821200043", 0}, Case{"74", "1011", -1},
                      Case{"74", "26265", -1}, Case{"74", "18002118", -1}, Case{"74", "6160000024", -1},
                      Case{"74", "1015", 0}, Case{"74", "26263", 0}, Case{"74", "242241", 0},
                      Case{"74", "18002116", 0}, Case{"74", "1821200047", 0}, Case{"74", "3456789012", 0},
                      Case{"74", "242249", -1}, Case{"74", "123456789", -1}));

// All rows are valid; their first digits are 1 and 3 to 9, each once.
INSTANTIATE_TEST_SUITE_P(Method79, BundesbankNumbers,
                         ::testing::Values(Case{"79", "3230012688", 0}, Case{"79", "4230028872", 0},
                                           Case{"79", "5440001898", 0}, Case{"79", "6330001063", 0},
                                           Case{"79", "7000149349", 0}, Case{"79", "8000003577", 0},
                                           Case{"79", "1550167850", 0}, Case{"79", "9011200140", 0}));

// 0000156078 and 0000156071 differ only in position 10 and are both valid.
INSTANTIATE_TEST_SUITE_P(Method83, BundesbankNumbers,
                         ::testing::Values(Case{"83", "0001156071", 0}, Case{"83", "0001156136", 0},
                                           Case{"83", "0000156078", 0}, Case{"83", "0000156071", 0},
                                           Case{"83", "0099100002", 0},
                                           Case{"83", "0094554471", 0},     // constructed: variant C on 9..5
                                           Case{"83", "8799014616", -1}));  // constructed: ledger in mod 11

// Every account ends in 000; 2974118000 and 2974117000, differing only in position 7, are both
// valid, and in the 8840 rows only positions 6 and 7 change between valid and refused accounts.
INSTANTIATE_TEST_SUITE_P(
    Method91, BundesbankNumbers,
    ::testing::Values(Case{"91", "2974118000", 0}, Case{"91", "5281741000", 0}, Case{"91", "9952810000", 0},
                      Case{"91", "8840017000", -1}, Case{"91", "8840023000", -1}, Case{"91", "8840041000", -1},
                      Case{"91", "2974117000", 0}, Case{"91", "5281770000", 0}, Case{"91", "9952812000", 0},
                      Case{"91", "8840014000", -1}, Case{"91", "8840026000", -1}, Case{"91", "8840045000", 0},
                      Case{"91", "8840019000", 0}, Case{"91", "8840050000", 0}, Case{"91", "8840087000", 0},
                      Case{"91", "8840011000", -1}, Case{"91", "8840025000", -1}, Case{"91", "8840062000", -1},
                      Case{"91", "8840012000", 0}, Case{"91", "8840055000", 0}, Case{"91", "8840080000", 0},
                      Case{"91", "8840010000", -1}, Case{"91", "8840057000", -1}));

// 0010030005 passes, but a 1 added in position 2 (0110030005) or the 1 in position 3 removed
// (0000030005) makes it fail.
INSTANTIATE_TEST_SUITE_P(MethodA1, BundesbankNumbers,
                         ::testing::Values(Case{"A1", "0010030005", 0}, Case{"A1", "0010030997", 0},
                                           Case{"A1", "1010030054", 0}, Case{"A1", "0110030005", -1},
                                           Case{"A1", "0010030998", -1}, Case{"A1", "0000030005", -1},
                                           Case{"A1", "0201814797", -1}));  // constructed: 9 digits

// Several valid pairs differ only in the last digit, such as 0004711173 and 0004711172, or
// 0007093330 and 0007093335.
INSTANTIATE_TEST_SUITE_P(
    MethodA4, BundesbankNumbers,
    ::testing::Values(Case{"A4", "0004711173", 0}, Case{"A4", "0007093330", 0}, Case{"A4", "0004711172", 0},
                      Case{"A4", "8623420004", 0}, Case{"A4", "0001123458", 0}, Case{"A4", "0007093335", 0},
                      Case{"A4", "8623420000", 0}, Case{"A4", "1199503010", 0}, Case{"A4", "8499421235", 0},
                      Case{"A4", "1299503117", 0}, Case{"A4", "6099702031", -1}, Case{"A4", "0000862342", 0},
                      Case{"A4", "8997710000", 0}, Case{"A4", "0664040000", 0}, Case{"A4", "0000905844", 0},
                      Case{"A4", "5030101099", 0}, Case{"A4", "0000399443", -1}, Case{"A4", "0000553313", -1}));

// Accounts are given without padding, down to the two-digit 17, which passes.
INSTANTIATE_TEST_SUITE_P(
    MethodA6, BundesbankNumbers,
    ::testing::Values(Case{"A6", "800048548", 0}, Case{"A6", "0855000014", 0}, Case{"A6", "860000817", -1},
                      Case{"A6", "810033652", -1}, Case{"A6", "17", 0}, Case{"A6", "55300030", 0},
                      Case{"A6", "150178033", 0}, Case{"A6", "600003555", 0}, Case{"A6", "900291823", 0},
                      Case{"A6", "305888", -1}, Case{"A6", "200071280", -1}));

// 7436660, 7436661, 7436670 and 7436678 pass while 7436666 and 7436677 fail; accounts with 99 in
// positions 3 and 4 mostly pass, but 0099345678 and the constructed 5699838137 fail.
INSTANTIATE_TEST_SUITE_P(
    MethodA8, BundesbankNumbers,
    ::testing::Values(Case{"A8", "7436661", 0}, Case{"A8", "7436670", 0}, Case{"A8", "1359100", 0},
                      Case{"A8", "7436660", 0}, Case{"A8", "7436678", 0}, Case{"A8", "0003503398", 0},
                      Case{"A8", "0001340967", 0}, Case{"A8", "7436666", -1}, Case{"A8", "7436677", -1},
                      Case{"A8", "0003503391", -1}, Case{"A8", "0001340966", -1}, Case{"A8", "0199100002", 0},
                      Case{"A8", "0099100010", 0}, Case{"A8", "2599100002", 0}, Case{"A8", "0199100004", 0},
                      Case{"A8", "2599100003", 0}, Case{"A8", "0099345678", -1}, Case{"A8", "3199204090", 0},
                      Case{"A8", "5699838137", -1}));  // constructed: ledger, passes only the cross sum

// Every row shorter than ten digits fails, and every ten-digit row starting with 1 passes except
// 1000000405 and 1035791539.
INSTANTIATE_TEST_SUITE_P(
    MethodB0, BundesbankNumbers,
    ::testing::Values(Case{"B0", "1197423162", 0}, Case{"B0", "1000000606", 0}, Case{"B0", "8137423260", -1},
                      Case{"B0", "600000606", -1}, Case{"B0", "51234309", -1}, Case{"B0", "1024391910", 0},
                      Case{"B0", "1000000406", 0}, Case{"B0", "1035791538", 0}, Case{"B0", "1126939724", 0},
                      Case{"B0", "1197423460", 0}, Case{"B0", "1000000405", -1}, Case{"B0", "1035791539", -1},
                      Case{"B0", "8035791532", -1}, Case{"B0", "535791830", -1}, Case{"B0", "51234901", -1},
                      Case{"B0", "1592460854", 0}));  // constructed: position 8 is 8, passes 06

// Both groups, accounts starting with 9 and accounts with leading zeros, pair a valid account with
// one numerically one higher that fails, such as 0000251437 and 0000251438.
INSTANTIATE_TEST_SUITE_P(
    MethodB4, BundesbankNumbers,
    ::testing::Values(Case{"B4", "9941510001", 0}, Case{"B4", "9961230019", 0}, Case{"B4", "9380027210", 0},
                      Case{"B4", "9932290910", 0}, Case{"B4", "9941510002", -1}, Case{"B4", "9961230020", -1},
                      Case{"B4", "0000251437", 0}, Case{"B4", "0007948344", 0}, Case{"B4", "0000051640", 0},
                      Case{"B4", "0000251438", -1}, Case{"B4", "0007948345", -1}, Case{"B4", "0000159590", -1}));

// The accounts starting 9000 form a second group after those with leading zeros; 0000000019 passes
// while 0000000017 fails.
INSTANTIATE_TEST_SUITE_P(
    MethodC4, BundesbankNumbers,
    ::testing::Values(Case{"C4", "0000000019", 0}, Case{"C4", "0000292932", 0}, Case{"C4", "0000094455", 0},
                      Case{"C4", "0000000017", -1}, Case{"C4", "0000292933", -1}, Case{"C4", "0000094459", -1},
                      Case{"C4", "9000420530", 0}, Case{"C4", "9000010006", 0}, Case{"C4", "9000577650", 0},
                      Case{"C4", "9000726558", -1}, Case{"C4", "9001733457", -1}, Case{"C4", "9000732000", -1},
                      Case{"C4", "1972997528", -1}));  // constructed: fails 15, passes 58

// Both constructed rows are refused, though each passes one of the two methods named beside it.
INSTANTIATE_TEST_SUITE_P(
    MethodC3, BundesbankNumbers,
    ::testing::Values(Case{"C3", "9294182", 0}, Case{"C3", "4431276", 0}, Case{"C3", "19919", 0},
                      Case{"C3", "17002", -1}, Case{"C3", "123451", -1}, Case{"C3", "122448", -1},
                      Case{"C3", "9000420530", 0}, Case{"C3", "9000010006", 0}, Case{"C3", "9000577650", 0},
                      Case{"C3", "9000734028", -1}, Case{"C3", "9000733227", -1}, Case{"C3", "9000731120", -1},
                      Case{"C3", "1993518190", -1},    // constructed: fails 00, passes 58
                      Case{"C3", "9563212233", -1}));  // constructed: passes 00, fails 58

// Each of the first eight rows pairs the same six digits placed at the front and at the back, as
// in 6714790000 and 0000671479, and both forms pass.
INSTANTIATE_TEST_SUITE_P(
    Method93, BundesbankNumbers,
    ::testing::Values(Case{"93", "6714790000", 0}, Case{"93", "0000671479", 0}, Case{"93", "1277830000", 0},
                      Case{"93", "0000127783", 0}, Case{"93", "1277910000", 0}, Case{"93", "0000127791", 0},
                      Case{"93", "3067540000", 0}, Case{"93", "0000306754", 0},
                      Case{"93", "1016703819", 0},     // constructed: modulus 7 on positions 1 to 5
                      Case{"93", "0000260000", 0},     // constructed: modulus 7 on positions 5 to 9
                      Case{"93", "1522955424", -1}));  // constructed

// 1000000524 and 1000000583 both pass, while 1000000525, one above the first, is refused.
INSTANTIATE_TEST_SUITE_P(Method31, BundesbankNumbers,
                         ::testing::Values(Case{"31", "0263160165", 0}, Case{"31", "1000000524", 0},
                                           Case{"31", "1000000583", 0},
                                           Case{"31", "1000000525", -1}));  // constructed: remainder 4

// The five-digit accounts are passed as written, and all of them pass.
INSTANTIATE_TEST_SUITE_P(Method77, BundesbankNumbers,
                         ::testing::Values(Case{"77", "10338", 0}, Case{"77", "13844", 0}, Case{"77", "65354", 0},
                                           Case{"77", "69258", 0},
                                           Case{"77", "1101415618", -1}));  // constructed: remainder 10

// Method-specific rules beyond the plain arithmetic (CheckResult: untested counts as valid).
class MethodRules : public ::testing::TestWithParam<Case> {};

// Here 0 covers both valid and untested, because CheckAccount reports an untested result as valid.
TEST_P(MethodRules, Verdict) {
  const Case& c = GetParam();
  EXPECT_EQ(Check(c.method, c.account), c.expected);
}

// Short accounts such as 12345 are written without padding; the worked sums beside them count
// positions on the padded ten-digit form.
INSTANTIATE_TEST_SUITE_P(
    Numeric, MethodRules,
    ::testing::Values(
        // 66: position 2 = 9 is always valid.
        Case{"66", "1900000001", 0}, Case{"66", "0912345678", 0},
        // 69: 93xxxxxxx is untested; 97xxxxxxxx is decided by Transform10 alone. 9721234260
        // passes set 69 (positions 7..1 = 4,3,2,1,2,7,9 x 2..8 = 163, remainder 9, check 2 in
        // position 8) but Transform10 wants 3 (6+7+8+1+5+3+6+7+4 = 47).
        Case{"69", "0935000000", 0}, Case{"69", "9721234260", -1}, Case{"69", "9721234263", 0},
        // 89: 1 to 5 and 10 significant digits are untested; 0000123456 has cross sums
        // 1+3+3+1+6 = 14, remainder 3, check digit 8.
        Case{"89", "12345", 0}, Case{"89", "1234567890", 0}, Case{"89", "123456", -1}, Case{"89", "123458", 0},
        // 90: position 3 = 9 decides by set 90 alone. 0090000019 passes set 32 (S = 2, check 9)
        // but set 90 has 2 + 72 = 74, remainder 8, check 3.
        Case{"90", "0090000019", -1}, Case{"90", "0090000013", 0},
        // 99: 0396000000 to 0499999999 are valid whatever their check digit.
        Case{"99", "0400000000", 0}, Case{"99", "0400000005", 0}, Case{"99", "0499999999", 0}));

// B9's two refused rows have one and four leading zeros; D8's 99999999 shows the eight-digit rule
// holds up to the largest eight-digit value.
INSTANTIATE_TEST_SUITE_P(
    Lettered, MethodRules,
    ::testing::Values(
        // A0: below 1000 valid; 0000001000 has 1 x 8 = 8, remainder 8, check 3.
        Case{"A0", "999", 0}, Case{"A0", "1000", -1}, Case{"A0", "1003", 0},
        // B7: outside its two ranges valid untested; inside, method 01 (0001000000: 1 x 1,
        // check 9).
        Case{"B7", "9999999999", 0}, Case{"B7", "0001000009", 0}, Case{"B7", "0001000000", -1},
        // B9: only two or three leading zeros.
        Case{"B9", "0145213530", -1}, Case{"B9", "0000145213", -1},
        // C5: 70 and 85 and eight digits beginning 3, 4, 5 untested; seven digits invalid.
        Case{"C5", "7012345678", 0}, Case{"C5", "8512345678", 0}, Case{"C5", "0031234567", 0},
        Case{"C5", "0001234567", -1},
        // D8: exactly eight significant digits valid untested; nine go to method 00.
        Case{"D8", "12345678", 0}, Case{"D8", "99999999", 0}, Case{"D8", "123456789", -1}));

TEST(Method13, BankCodeWithFourthDigit4RejectsAccountsNotBeginningWith0) {
  // Weights 212121 on positions 7 to 2: 2,3,4,5,6,7 -> 2+6+4+10+6+14 -> 2+6+4+1+6+5 = 24,
  // check digit 6 in position 8.
  EXPECT_EQ(Check("13", "1234567600", "12335678"), kCheckValid);
  // The same account, valid above under a bank code whose fourth digit is 3, is refused once the
  // fourth digit is 4.
  EXPECT_EQ(Check("13", "1234567600", "12345678"), kCheckInvalid);
  // With 0 in front of the same digits the check passes again; check digit 6 in position 8 still
  // fits because position 1 lies outside the weighted positions 7 to 2.
  EXPECT_EQ(Check("13", "0234567600", "12345678"), kCheckValid);
}

// Each of these accounts is judged valid through CheckAccount in the rows above or in
// check_account_test, while CheckMethod reports it untested.
TEST(UntestedResults, ReachTheCallerOfCheckMethodOnly) {
  CheckContext ctx;
  EXPECT_EQ(CheckMethod(ctx, MethodNumberFromCode("89"), kBank, "12345"), kMethodUntested);
  EXPECT_EQ(CheckMethod(ctx, MethodNumberFromCode("C5"), kBank, "7012345678"), kMethodUntested);
  EXPECT_EQ(CheckMethod(ctx, MethodNumberFromCode("69"), kBank, "0935000000"), kMethodUntested);
  // Method 09 with the one-digit account 1, which CheckAccount pads to 0000000001 and reports as
  // valid.
  EXPECT_EQ(CheckMethod(ctx, MethodNumberFromCode("09"), kBank, "1"), kMethodUntested);
}

}  // namespace
}  // namespace tessaro
