// tessaro-cli bank, countries and check-iban on the sample data set built by the build.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Runs tessaro-cli through the shell with the given arguments and returns all of its standard
// output, read in 4096-byte chunks until fread returns 0. The arguments are pasted into the
// command line unquoted, so each one must be free of spaces and shell characters.
std::string RunCli(const std::string& args, int* exitCode = nullptr) {
  // Standard error is discarded, so the comparisons below see only the JSON lines on standard
  // output.
  const std::string command = std::string(TESSARO_CLI) + " " + args + " 2>/dev/null";
  std::FILE* p = popen(command.c_str(), "r");
  std::string out;
  char buf[4096];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int status = pclose(p);
  // A process that did not exit normally, for example one killed by a signal, reports -1, which no
  // test expects.
  if (exitCode != nullptr) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

// The leading space lets every test append the option straight onto its own argument string.
const std::string kData = std::string(" --data ") + TESSARO_SAMPLE_DATA;

TEST(CliBank, ShowsTheEntryAsFindBankReturnsIt) {
  // Values as written in data/sample/blz_2025_06_09.txt and blz_at.csv.
  EXPECT_EQ(RunCli("bank 10070000 30010001 12000" + kData),
            "{\"input\":\"10070000\",\"found\":true,\"bank_code\":10070000,\"short_name\":\"Deutsche Bank Berlin\","
            "\"bank_name\":\"Deutsche Bank\",\"postal_code\":\"10883\",\"place\":\"Berlin\",\"method_number\":63,"
            "\"method_code\":\"63\",\"bic\":\"DEUTDEBBXXX\",\"deletion_flag\":0,\"successor_bank_code\":0,"
            "\"country\":0,\"change_code\":\"U\",\"iban_rule\":20}\n"
            "{\"input\":\"30010001\",\"found\":true,\"bank_code\":30010001,\"short_name\":\"Beispielbank D\xC3\xBCsseldorf\","
            "\"bank_name\":\"Beispielbank D\xC3\xBCsseldorf\",\"postal_code\":\"40212\",\"place\":\"D\xC3\xBCsseldorf\","
            "\"method_number\":102,\"method_code\":\"A2\",\"bic\":\"BSPLDED1XXX\",\"deletion_flag\":0,"
            "\"successor_bank_code\":0,\"country\":0,\"change_code\":\"U\",\"iban_rule\":0}\n"
            "{\"input\":\"12000\",\"found\":true,\"bank_code\":12000,\"short_name\":\"UniCredit Bank Austria AG\","
            "\"bank_name\":\"UniCredit Bank Austria AG\",\"postal_code\":\"1020\",\"place\":\"Wien\",\"method_number\":0,"
            "\"method_code\":\"\",\"bic\":\"BKAUATWWXXX\",\"deletion_flag\":0,\"successor_bank_code\":0,"
            "\"country\":1,\"change_code\":\"\",\"iban_rule\":0}\n");
  // --home at looks every code up as Austrian; an unknown code reports found false.
  const std::string at = RunCli("bank 10070000 --home at" + kData);
  // 10070000 is not an Austrian code in the sample data, so the lookup reports found false with
  // bank_code 0 rather than falling back to the German entry.
  EXPECT_NE(at.find("\"found\":false,\"bank_code\":0,"), std::string::npos) << at;
  int code = 0;
  // If the data directory is missing, nothing is printed and the exit code is 1.
  EXPECT_EQ(RunCli("bank 10070000 --data /nonexistent-dir", &code), "");
  EXPECT_EQ(code, 1);
}

TEST(CliCountries, TableOrderAndSepaFilter) {
  const std::string all = RunCli("countries" + kData);
  const std::string sepa = RunCli("countries --sepa" + kData);
  // 89 countries, 42 of them SEPA members; Albanien (slot 2) sorts before Andorra (slot 3).
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 89);
  EXPECT_EQ(std::count(sepa.begin(), sepa.end(), '\n'), 42);
  EXPECT_NE(all.find("{\"slot\":2,\"code\":\"AL\",\"name\":\"Albanien\",\"iban_length\":28,\"sepa\":true,"),
            std::string::npos);
  // The --sepa filter must drop every non-member, so no line may carry sepa false.
  EXPECT_EQ(sepa.find("\"sepa\":false"), std::string::npos);
  int code = 0;
  RunCli("countries --data /nonexistent-dir", &code);
  EXPECT_EQ(code, 1);
}

TEST(CliCheckIban, LengthAndCountryNameFromTheCountryTable) {
  EXPECT_EQ(RunCli("check-iban AT611904300234573201 AT61190430023457320" + kData),
            "{\"input\":\"AT611904300234573201\",\"valid\":true,\"check_digits\":\"61\",\"country\":\"AT\","
            "\"length_ok\":true,\"country_name\":\"\xC3\x96sterreich\"}\n"
            "{\"input\":\"AT61190430023457320\",\"valid\":false,\"check_digits\":\"25\",\"country\":\"AT\","
            "\"length_ok\":false,\"country_name\":\"\xC3\x96sterreich\"}\n");
  // The shortened IBAN: 98 - (190430023457320102900 mod 97) = 25.
  // Without a reference database the two fields are left out; $TESSARO_DATA is the default.
  EXPECT_EQ(RunCli("check-iban AT611904300234573201 --data /nonexistent-dir"),
            "{\"input\":\"AT611904300234573201\",\"valid\":true,\"check_digits\":\"61\",\"country\":\"AT\"}\n");
  // The shell sets the variable for this one command only. No --data is given, so the country
  // table can only come from the TESSARO_DATA environment variable.
  const std::string command = std::string("TESSARO_DATA=") + TESSARO_SAMPLE_DATA + " " + TESSARO_CLI +
                              " check-iban AT611904300234573201";
  std::FILE* p = popen(command.c_str(), "r");
  char buf[512] = {};
  // The buffer is zeroed and fread reads at most 511 bytes; the string is built from the n bytes
  // actually read.
  const std::size_t n = std::fread(buf, 1, sizeof buf - 1, p);
  pclose(p);
  EXPECT_NE(std::string(buf, n).find("\"country_name\":\"\xC3\x96sterreich\""), std::string::npos);
}

}  // namespace
