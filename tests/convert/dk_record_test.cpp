#include "convert/dk_record.hpp"

#include <gtest/gtest.h>

#include "convert/dk_run.hpp"
#include "convert_test_support.hpp"

namespace tessaro {
namespace {

using testing::Canned;
using testing::FakeDeriver;

class DkRecordTest : public ::testing::Test {
 protected:
  DkRecordTest() : ctx(deriver) {
    deriver.byBank["12345678"] = Canned{0, "TESTDEFFXXX", "DE02123456781234567890"};
    deriver.byBank["87654321"] = Canned{kAccountInvalid, "OTHRDEFFXXX", "DE44876543210000000001"};
    deriver.byBank["11111111"] = Canned{kBicMissing, "", "DE71111111110000000002"};
    deriver.byBank["22222222"] = Canned{kSuccessorUsed, "SUCCDEFF", "DE12333333330000000003"};
  }

  std::string Convert(LineFormat format, const std::string& line) {
    std::string out;
    ConvertDkLine(ctx, format, line, out);
    return out;
  }

  FakeDeriver deriver;
  ConversionContext ctx;
};

TEST_F(DkRecordTest, CsvRequestLinesGiveTheirResultLines) {
  struct Case {
    const char* request;
    const char* result;
  };
  const Case cases[] = {
      // quoted fields lose their quotes and get them back; empty fields get none
      {"\"DE\";\"00001\";\"Mustermann, Max\";\"\";\"\";12345678;1234567890",
       "\"DE\";\"00001\";\"Mustermann, Max\";;;12345678;1234567890;;\"TESTDEFFXXX\";\"DE02123456781234567890\";;00"},
      // fields 2 and 3 keep their blanks; a blank field 3 is written as its blanks, unquoted
      {"DE;  7  ;   ;X ; Y;12345678; 1",
       "\"DE\";\"  7  \";   ;\"X\";\"Y\";12345678;1;;\"TESTDEFFXXX\";\"DE02123456781234567890\";;00"},
      // quote characters inside unquoted fields are carried through byte for byte
      {"DE;ab\"c\"d;Mu\"ll\"er;x;y;12345678;1234567890",
       "\"DE\";\"ab\"c\"d\";\"Mu\"ll\"er\";\"x\";\"y\";12345678;1234567890;;\"TESTDEFFXXX\";\"DE02123456781234567890\";;00"},
      // fewer than 6 fields: empty bank code, unknown bank, code 10, no results
      {"DE;1;2;3;4", "\"DE\";\"1\";\"2\";\"3\";\"4\";;;;;;;10"},
      // fields after the seventh are dropped
      {"DE;a;b;c;d;12345678;1234567890;EXTRA;MORE",
       "\"DE\";\"a\";\"b\";\"c\";\"d\";12345678;1234567890;;\"TESTDEFFXXX\";\"DE02123456781234567890\";;00"},
      // letters in bank code and account: carried through, the bank is unknown
      {"DE;a;b;c;d;1234567X;12AB", "\"DE\";\"a\";\"b\";\"c\";\"d\";1234567X;12AB;;;;;10"},
      // a stopping code withholds BIC and IBAN
      {"DE;a;b;c;d;87654321;1", "\"DE\";\"a\";\"b\";\"c\";\"d\";87654321;1;;;;;11"},
      // BicMissing does not stop: the IBAN is written, the empty BIC is not quoted
      {"DE;a;b;c;d;11111111;2", "\"DE\";\"a\";\"b\";\"c\";\"d\";11111111;2;;;\"DE71111111110000000002\";;23"},
      // an 8-character BIC is written as the derivation gives it
      {"DE;a;b;c;d;22222222;3",
       "\"DE\";\"a\";\"b\";\"c\";\"d\";22222222;3;;\"SUCCDEFF\";\"DE12333333330000000003\";;13"},
  };
  for (const Case& c : cases) EXPECT_EQ(Convert(LineFormat::kCsv, c.request), std::string(c.result) + "\r\n") << c.request;
}

TEST_F(DkRecordTest, BankCodeAndAccountAreNormalisedForTheDerivation) {
  ctx.country.homeCountry = kHomeAustria;  // every DK record is German
  Convert(LineFormat::kCsv, "DE;a;b;c;d; 00123456 ; 42 ");
  Convert(LineFormat::kCsv, "DE;a;b;c;d;12345678;00123456600");
  // What cannot be a bank code or an account goes on as entered, never cut or filled.
  Convert(LineFormat::kCsv, "DE;a;b;c;d; 0012345678 ;12AB");
  Convert(LineFormat::kCsv, "DE;a;b;c;d;12345678; 1 2");
  ASSERT_EQ(deriver.calls.size(), 4u);
  EXPECT_EQ(deriver.calls[0].bankCode, "123456");  // leading zeros dropped
  EXPECT_EQ(deriver.calls[0].account, "0000000042");
  EXPECT_EQ(deriver.calls[0].homeCountry, kHomeGermany);
  EXPECT_EQ(deriver.calls[1].account, "0123456600");  // leading zeros beyond 10 places dropped
  EXPECT_EQ(deriver.calls[2].bankCode, "0012345678");
  EXPECT_EQ(deriver.calls[2].account, "12AB");
  EXPECT_EQ(deriver.calls[3].bankCode, "12345678");
  EXPECT_EQ(deriver.calls[3].account, "1 2");
}

TEST_F(DkRecordTest, CsvUsesTheDialogsSeparatorAndDelimiter) {
  ctx.schnitt.separator = ',';
  ctx.schnitt.hasDelimiter = false;
  EXPECT_EQ(Convert(LineFormat::kCsv, "DE,x,y,z,w,12345678,1234567890"),
            "DE,x,y,z,w,12345678,1234567890,,TESTDEFFXXX,DE02123456781234567890,,00\r\n");
  ctx.schnitt.separator = '\t';
  ctx.schnitt.hasDelimiter = true;
  ctx.schnitt.delimiter = '\'';
  EXPECT_EQ(Convert(LineFormat::kCsv, "'DE'\t'a;b'\tc\td\te\t12345678\t1234567890"),
            "'DE'\t'a;b'\t'c'\t'd'\t'e'\t12345678\t1234567890\t\t'TESTDEFFXXX'\t'DE02123456781234567890'\t\t00\r\n");
}

// A fixed-length line from its fields, each padded to its width.
std::string Fixed(std::initializer_list<std::string> fields) {
  std::string line;
  std::size_t n = 1;
  for (const std::string& f : fields) {
    line += f + std::string(kDkFields[n].width - f.size(), ' ');
    ++n;
  }
  return line;
}

TEST_F(DkRecordTest, FixedLengthRequestLinesGiveTheirResultLines) {
  const std::string request = Fixed({"DE", "00001", "Mustermann", "REF", "0001", "12345678", "1234567890"});
  ASSERT_EQ(request.size(), 70u);
  const std::string blank20(20, ' ');

  // fields 1 to 7 carried, 8 blank, results in 9 to 13, code in 14: 145 characters
  const std::string good = Convert(LineFormat::kFixedLength, request);
  EXPECT_EQ(good, request + blank20 + "TESTDEFFXXX" + "DE02" + "12345678" + "1234567890" + blank20 + "00\r\n");
  EXPECT_EQ(good.size(), 145u + 2);

  // unknown bank: fields 8 to 13 stay blank
  const std::string unknown = Fixed({"DE", "00001", "Mustermann", "REF", "0001", "99999999", "1234567890"});
  EXPECT_EQ(Convert(LineFormat::kFixedLength, unknown), unknown + std::string(73, ' ') + "10\r\n");

  // a line that already carries results keeps them after a stop; the code is replaced
  const std::string old = Fixed({"DE", "1", "N", "R", "1", "87654321", "1", "CARRIED", "OLDBICXXXXX", "DE00", "87654321",
                                 "0000000001", "", "99"});
  EXPECT_EQ(Convert(LineFormat::kFixedLength, old), old.substr(0, 143) + "11\r\n");

  // a short line yields blank fields; a long one is cut at 145
  EXPECT_EQ(Convert(LineFormat::kFixedLength, "DE"), "DE" + std::string(141, ' ') + "10\r\n");
  const std::string tooLong = good.substr(0, 145) + "TAIL";
  EXPECT_EQ(Convert(LineFormat::kFixedLength, tooLong), good);
}

TEST_F(DkRecordTest, InvalidCharactersBecomeBlanksInFixedLengthLinesAndGoInCsvLines) {
  // "Café François" in code page 1252: é and ç lie outside the valid characters.
  const std::string name = "Caf\xE9 Fran\xE7ois";
  const std::string request = Fixed({"DE", "00001", name, "REF", "0001", "12345678", "1234567890"});
  const std::string kept = Fixed({"DE", "00001", "Caf  Fran ois", "REF", "0001", "12345678", "1234567890"});
  EXPECT_EQ(Convert(LineFormat::kFixedLength, request),
            kept + std::string(20, ' ') + "TESTDEFFXXX" + "DE02" + "12345678" + "1234567890" + std::string(20, ' ') +
                "00\r\n");
  EXPECT_EQ(Convert(LineFormat::kCsv, "DE;1;" + name + ";R;1;12345678;1234567890"),
            "\"DE\";\"1\";\"Caf Franois\";\"R\";\"1\";12345678;1234567890;;\"TESTDEFFXXX\";\"DE02123456781234567890\";;00\r\n");
}

TEST_F(DkRecordTest, FixedBicOfEightCharactersIsPaddedToItsWidth) {
  const std::string request = Fixed({"DE", "1", "N", "R", "1", "22222222", "3"});
  EXPECT_EQ(Convert(LineFormat::kFixedLength, request),
            request + std::string(20, ' ') + "SUCCDEFF   " + "DE12" + "33333333" + "0000000003" + std::string(20, ' ') +
                "13\r\n");
}

}  // namespace
}  // namespace tessaro
