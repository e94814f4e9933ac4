/*
 * Tests the manual IBAN dialog's decisions. These are the bank code field check, the account field
 * check with the IBAN derivation behind it, checking all fields in form order, taking a bank from
 * the search, and switching the IBAN display. Each call takes a ManualState and the four field
 * texts, and the single-field check also takes a field tag. It returns the messages, a refused
 * flag, the field to focus and the writes to the fields. An unset optional write leaves that field
 * alone. Most cases start from UsedState so that stale state is present. Notes that need rule
 * records run on fixture data built in a temporary directory.
 */
#include "forms/manual_form.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "bankdir/bank_fixture.hpp"
#include "bankdir/lookups.hpp"
#include "checkdigit/check_account.hpp"
#include "forms/forms_test_support.hpp"
#include "testing/fixture_data.hpp"

namespace tessaro {
namespace {

using testing::Iban;
using testing::Messages;
using testing::SampleData;

// The first 10-digit account from `from` on (in steps of 7) that the method answers with
// `wanted` and that `also` accepts.
std::string AccountWith(int method, int wanted, long from, const std::function<bool(const std::string&)>& also = {}) {
  // The loop has no bound and returns the first hit, so it needs the method to give the wanted
  // answer somewhere from `from` on. %010ld pads each candidate to 10 digits.
  for (long v = from;; v += 7) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%010ld", v);
    std::string account = buf;
    // CheckAccount gets a separate copy, so the account returned is the text as generated,
    // whatever the check does with its argument.
    std::string checked = account;
    CheckContext ctx;
    if (CheckAccount(ctx, method, 0, "10000000", checked) == wanted && (!also || also(account))) return account;
  }
}
// Meant for 10-digit accounts, where substr(8) is the last two digits.
bool NotEndingIn00(const std::string& a) { return a.substr(8) != "00"; }

// A failed lookup fails the test without stopping it and returns the zeroed record.
BankRecord SampleBank(const std::string& code) {
  BankRecord b{};
  CountryContext germany;
  EXPECT_TRUE(FindBank(SampleData(), germany, code, b)) << code;
  return b;
}

// A dialog that has been in use: the home country left at Austria by an earlier account check,
// the bank record of another bank, the result of another derivation. None of it may leak into
// a check.
ManualState UsedState(bool grouped = false) {
  ManualState s = NewManualState(grouped);
  s.country.homeCountry = kHomeAustria;
  s.bank = SampleBank("76050101");  // Sparkasse Nürnberg
  s.result.Iban.assign("DE00111111111111111111");
  return s;
}

// --- The bank code field ----------------------------------------------------------------------

struct BankCodeCase {
  const char* name;
  std::string field;
  Messages messages;
  std::optional<std::string> code;  // written back when accepted
  // For an unknown bank these three are written empty, clearing the labels of the bank shown
  // before.
  std::optional<std::string> bankName, bankPlace, bic;
};

// The code must be eight digits once blanks are removed. 00100700 is refused with the same message
// as a code of wrong length, before any lookup. An accepted code is written back without blanks
// and moves the home country from Austria back to Germany.
TEST(ManualForm, BankCodeField) {
  const BankCodeCase cases[] = {
      {"known bank", "10070000", {}, "10070000", "Deutsche Bank", "10883 Berlin", "DEUTDEBBXXX"},
      {"printed form", " 370 400 44 ", {}, "37040044", "Commerzbank", "50447 K\xf6ln", "COBADEFFXXX"},
      {"8-character BIC", "30010001", {}, "30010001", "Beispielbank D\xfcsseldorf", "40212 D\xfcsseldorf",
       "BSPLDED1XXX"},
      {"leading zeros", "00100700", {{9, {}}}, {}, {}, {}, {}},
      {"empty", "", {{9, {}}}, {}, {}, {}, {}},
      {"seven digits", "1007000", {{9, {}}}, {}, {}, {}, {}},
      {"nine digits", "100700001", {{9, {}}}, {}, {}, {}, {}},
      {"unknown bank", "12345678", {{7, {"12345678"}}}, {}, "", "", ""},
  };
  for (const BankCodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ManualState state = UsedState();
    // The IBAN field holds an old IBAN, and every case expects it written empty.
    ManualFields fields{c.field, "1234", "OLDBIC", "DE00111111111111111111"};
    const ManualOutcome out = CheckManualField(&SampleData(), state, fields, kManualBankCodeTag);
    EXPECT_EQ(out.messages, c.messages);
    const bool accepted = c.messages.empty();
    EXPECT_EQ(out.refused, !accepted);
    EXPECT_EQ(out.focusTag, kManualBankCodeTag);
    EXPECT_EQ(out.writes.iban, "");
    EXPECT_EQ(out.writes.bankCode, c.code);
    EXPECT_EQ(out.writes.bankName, c.bankName);
    EXPECT_EQ(out.writes.bankPlace, c.bankPlace);
    EXPECT_EQ(out.writes.bic, c.bic);
    EXPECT_FALSE(out.writes.account.has_value());
    if (c.bankName.has_value()) {
      EXPECT_EQ(out.writes.countryName, "Deutschland");
      EXPECT_EQ(state.country.homeCountry, kHomeGermany);
    }
  }
}

// --- The account field on the sample data ---------------------------------------------------

struct AccountCase {
  const char* name;
  std::string bankField;
  std::string accountField;
  Messages messages;
  bool refused;
  std::string iban;                     // shown after the messages
  std::optional<std::string> bic;       // written back
  std::optional<std::string> account;   // written back
};

// Accounts needing a given check-digit answer are found by AccountWith rather than hand-picked.
// Refusals quote the bank code or account they concern. The successor note names the field's bank
// code twice, while the IBAN is built with the successor's code: 44060001 gives an IBAN with
// 44060002. A five-digit Austrian code builds an AT IBAN with the account padded to 11 places.
TEST(ManualForm, AccountFieldOnTheSampleData) {
  const std::string bothForms63 = AccountWith(63, kCheckBoth, 1000000);
  const std::string valid01 = AccountWith(1, kCheckValid, 1234567800);
  const AccountCase cases[] = {
      {"empty account", "10070000", "", {{8, {}}}, true, "", {}, {}},
      {"account below 10", "10070000", "9", {{8, {}}}, true, "", {}, {}},
      {"plain", "10070000", "123456600", {}, false, Iban("DE", "100700000123456600"), "DEUTDEBBXXX", {}},
      // Read literally the stale Austrian home country would read the account in 11 places.
      {"extended form replaces the account", "37040044", "9091828", {{15, {"0009091828", "0909182800"}}}, false,
       Iban("DE", "370400440909182800"), "COBADEFFXXX", "0909182800"},
      {"printed bank code", "370 400 44", "9091828", {{15, {"0009091828", "0909182800"}}}, false,
       Iban("DE", "370400440909182800"), "COBADEFFXXX", "0909182800"},
      {"unknown bank refused before the IBAN rule", "12345678", "1234567890", {{7, {"12345678"}}}, true, "", {}, {}},
      {"IBAN rule 1", "55050001", "1234567890", {{11, {"55050001"}}}, true, "", {}, {}},
      {"change code D", "44060004", "1234567890", {{12, {"44060004"}}}, true, "", {}, {}},
      {"valid in both forms", "10070000", bothForms63, {{13, {"10070000", bothForms63}}}, true, "", "DEUTDEBBXXX",
       {}},
      {"check digit fails", "20050550", "1234567890", {{14, {"1234567890", "20050550", "00"}}}, true, "",
       "HASPDEHHXXX", {}},
      {"successor named with the field's bank code", "44060001", "1234560", {{30, {"44060001", "44060001"}}}, false,
       Iban("DE", "440600020001234560"), "GENODEM1VND", {}},
      // The stale bank record is another bank's; the note names the bank of the field.
      {"deleted without successor", "44060003", valid01,
       {{29, {"44060003", "Beispiel Sparkasse Ahlen (auslaufen"}}}, false, Iban("DE", "44060003" + valid01),
       "WELADED1AHB", {}},
      {"Austrian bank code", "12000", "1234", {}, false, Iban("AT", "1200000000001234"), "BKAUATWWXXX", {}},
      {"unknown Austrian bank keeps its IBAN", "54321", "12", {}, false, Iban("AT", "5432100000000012"), "", {}},
  };
  for (const AccountCase& c : cases) {
    SCOPED_TRACE(c.name);
    ManualState state = UsedState();
    // The BIC field holds OLDBIC, and an unset bic write means it stays.
    const ManualFields fields{c.bankField, c.accountField, "OLDBIC", ""};
    const ManualOutcome out = CheckManualField(&SampleData(), state, fields, kManualAccountTag);
    EXPECT_EQ(out.messages, c.messages);
    EXPECT_EQ(out.refused, c.refused);
    EXPECT_EQ(out.focusTag, kManualAccountTag);
    EXPECT_EQ(out.writes.iban, c.iban);
    EXPECT_EQ(out.writes.bic, c.bic);
    EXPECT_EQ(out.writes.account, c.account);
    EXPECT_FALSE(out.writes.bankCode.has_value());
  }
}

TEST(ManualForm, IbanShownInGroupsWhenTheSwitchIsSet) {
  // UsedState(true) turns grouping on from the start, so the first check already writes the
  // grouped form.
  ManualState state = UsedState(true);
  const ManualOutcome out =
      CheckManualField(&SampleData(), state, {"10070000", "123456600", "", ""}, kManualAccountTag);
  EXPECT_EQ(out.writes.iban, "DE27 1007 0000 0123 4566 00");
  EXPECT_EQ(state.result.Iban.view(), "DE27100700000123456600");  // the copy keeps the electronic form
}

// A data set opened on an empty directory and a null pointer must both give message 38 and a
// refusal. This holds for a German and an Austrian code, in both fields.
TEST(ManualForm, MissingBankDataIsSaid) {
  testing::TempDir empty;
  BankData none(empty.path());
  for (BankData* data : {&none, static_cast<BankData*>(nullptr)}) {
    for (const char* bank : {"10070000", "12000"}) {
      // One state per bank code is shared by the two tags, so the account check runs after the
      // bank code check has used it.
      ManualState state = NewManualState(false);
      const ManualFields fields{bank, "1234567890", "", ""};
      const int tags[] = {kManualBankCodeTag, kManualAccountTag};
      for (int tag : tags) {
        const ManualOutcome out = CheckManualField(data, state, fields, tag);
        // A bank code of five digits is refused for its length before anything is looked up.
        const int expected = tag == kManualBankCodeTag && std::string(bank) == "12000" ? 9 : 38;
        EXPECT_EQ(out.messages, (Messages{{expected, {}}})) << bank << " " << tag;
        EXPECT_TRUE(out.refused);
      }
    }
  }
}

// --- Notes that need rule records: a fixture data set ----------------------------------------

struct NotesFixture {
  // dir is declared before data, so the data set is destroyed before its directory is removed.
  testing::TempDir dir;
  std::unique_ptr<BankData> data;
  NotesFixture() {
    using testing::BbLine;
    // Only the fields these cases need are filled, and the short name repeats the name.
    const auto bank = [](const std::string& code, const std::string& name, const std::string& method,
                         const std::string& bic) {
      BbLine b;
      b.code = code;
      b.name = name;
      b.shortName = name;
      b.method = method;
      b.bic = bic;
      return b;
    };
    // Deletion '1' marks the bank deleted; it has no successor, and its method 13 has a rule
    // record below.
    BbLine closing = bank("20000001", "Auslaufbank", "13", "AUSLDEBBXXX");
    closing.deletion = '1';
    // Deleted with successor 20000004, whose bank code and BIC the IBAN and the writes take.
    BbLine predecessor = bank("20000005", "Vorgaengerbank", "13", "VORGDEBBXXX");
    predecessor.deletion = '1';
    predecessor.successor = "20000004";
    // Method 13 applies RfSubShift2Unless00 to every account, and method 63 applies RfSubKeep to
    // every account. At bank 20000003, account 1111 is replaced by 2222 at bank 20000004 under
    // RfReplaceBank and RfNoCheck.
    data = testing::BuildFixtureData(dir,
                                     testing::BbFile({closing, bank("20000002", "Haltebank", "63", "HALTDEBBXXX"),
                                                      bank("20000003", "Tauschbank", "09", "TAUSDEBBXXX"),
                                                      bank("20000004", "Zielbank", "09", "ZIELDEBBXXX"), predecessor}),
                                     "method=13 from=0 to=9999999999 flags=RfSubShift2Unless00\n"
                                     "method=63 from=0 to=9999999999 flags=RfSubKeep\n"
                                     "bank=20000003 new-bank=20000004 new-account=2222 from=1111 to=1111 "
                                     "flags=RfReplaceBank|RfNoCheck\n");
  }
};

// One check can give several notes, in a fixed order. 20000001 with both13 gives the two-forms
// note, the deleted-bank note and a note with both forms again. The IBAN then uses shifted13,
// which is both13 without its first two digits plus 00.
TEST(ManualForm, NotesInTheirOrder) {
  NotesFixture f;
  // Valid as entered and shifted by two places, so that the method rules decide.
  const std::string both13 = AccountWith(13, kCheckBoth, 1000000, NotEndingIn00);
  const std::string shifted13 = both13.substr(2) + "00";
  const std::string both63 = AccountWith(63, kCheckBoth, 1000000);
  // Valid only in the extended form, so in the successor case the account is written back shifted.
  // The change note comes before the successor note, and the IBAN takes bank code 20000004.
  const std::string extended13 = AccountWith(13, kCheckExtended, 9091800);
  const std::string extendedForm = extended13.substr(2) + "00";
  const AccountCase cases[] = {
      {"changed, deleted, shifted", "20000001", both13,
       {{15, {both13, shifted13}}, {29, {"20000001", "Auslaufbank"}}, {31, {both13, shifted13}}}, false,
       Iban("DE", "20000001" + shifted13), "AUSLDEBBXXX", shifted13},
      {"entered account kept sets no parameters", "20000002", both63, {{32, {}}}, false,
       Iban("DE", "20000002" + both63), "HALTDEBBXXX", {}},
      {"substituted account, replaced bank code", "20000003", "1111",
       {{33, {"0000001111", "0000002222"}}, {34, {"20000003", "20000003"}}}, false, Iban("DE", "200000040000002222"),
       "ZIELDEBBXXX", {}},
      {"changed before successor", "20000005", extended13,
       {{15, {extended13, extendedForm}}, {30, {"20000005", "20000005"}}}, false, Iban("DE", "20000004" + extendedForm),
       "ZIELDEBBXXX", extendedForm},
  };
  for (const AccountCase& c : cases) {
    SCOPED_TRACE(c.name);
    ManualState state = UsedState();
    const ManualOutcome out =
        CheckManualField(f.data.get(), state, {c.bankField, c.accountField, "", ""}, kManualAccountTag);
    EXPECT_EQ(out.messages, c.messages);
    EXPECT_EQ(out.refused, c.refused);
    EXPECT_EQ(out.writes.iban, c.iban);
    EXPECT_EQ(out.writes.bic, c.bic);
    EXPECT_EQ(out.writes.account, c.account);
  }
}

// --- Ermitteln, the bank search and the display switch ------------------------------------

TEST(ManualForm, AllFieldsInFormOrderStopAtTheFirstRefusal) {
  // The same state runs through three calls, so each starts from what the previous one left. A
  // seven-digit bank code stops the run before the account field. With a valid code the empty
  // account is refused and focus moves to it, while the labels from the accepted bank code check
  // stay in the writes.
  ManualState state = UsedState();
  ManualOutcome out = CheckAllManualFields(&SampleData(), state, {"1007000", "", "", ""});
  EXPECT_EQ(out.messages, (Messages{{9, {}}}));  // the account is not checked
  EXPECT_TRUE(out.refused);
  EXPECT_EQ(out.focusTag, kManualBankCodeTag);

  out = CheckAllManualFields(&SampleData(), state, {"10070000", "", "", ""});
  EXPECT_EQ(out.messages, (Messages{{8, {}}}));
  EXPECT_EQ(out.focusTag, kManualAccountTag);
  EXPECT_EQ(out.writes.bankName, "Deutsche Bank");  // the bank code check before it wrote its labels

  // The account check reads the bank code as the bank code check wrote it back.
  out = CheckAllManualFields(&SampleData(), state, {"370 400 44", "9091828", "", ""});
  EXPECT_EQ(out.messages, (Messages{{15, {"0009091828", "0909182800"}}}));
  EXPECT_FALSE(out.refused);
  EXPECT_EQ(out.writes.bankCode, "37040044");
  EXPECT_EQ(out.writes.account, "0909182800");
  EXPECT_EQ(out.writes.iban, Iban("DE", "370400440909182800"));
}

TEST(ManualForm, BankPickedInTheSearch) {
  // Picking a bank writes its code in 8 places, sets the home country to Germany, clears the IBAN
  // field and leaves the account alone. The state's bank code compares as a number, through
  // std::stoi of the text.
  for (const char* code : {"10070000", "30010001"}) {
    SCOPED_TRACE(code);
    ManualState state = UsedState();  // Austria: a German code must still be written in 8 places
    const ManualOutcome out = ManualBankPicked(&SampleData(), state, SampleBank(code));
    EXPECT_TRUE(out.messages.empty());
    EXPECT_EQ(out.writes.bankCode, code);
    EXPECT_EQ(out.writes.countryName, "Deutschland");
    EXPECT_EQ(out.writes.iban, "");
    EXPECT_FALSE(out.writes.account.has_value());
    EXPECT_EQ(state.country.homeCountry, kHomeGermany);
    EXPECT_EQ(state.bank.BankCode.get(), std::stoi(code));
  }
  // The bank's 8-character BIC is written filled up to 11 characters with XXX.
  ManualState state = UsedState();
  const ManualOutcome out = ManualBankPicked(&SampleData(), state, SampleBank("30010001"));
  EXPECT_EQ(out.writes.bankName, "Beispielbank D\xfcsseldorf");
  EXPECT_EQ(out.writes.bankPlace, "40212 D\xfcsseldorf");
  EXPECT_EQ(out.writes.bic, "BSPLDED1XXX");
}

TEST(ManualForm, DisplaySwitchOnlyReformatsWhatTheFieldShows) {
  // Toggling flips ibanGrouped and reformats only the text in the IBAN field, never the copy in
  // state.result. An empty field stays empty though the copy holds an IBAN. Either form in the
  // field is taken, so a grouped text comes back compact when grouping goes off.
  ManualState state = NewManualState(false);
  // The copy holds the IBAN of an earlier derivation; a check since has emptied the field.
  CheckManualField(&SampleData(), state, {"10070000", "123456600", "", ""}, kManualAccountTag);
  ASSERT_FALSE(state.result.Iban.view().empty());
  ManualOutcome out = ToggleIbanDisplay(state, {"20050550", "1234567890", "", ""});
  EXPECT_TRUE(state.ibanGrouped);
  EXPECT_EQ(out.writes.iban, "");

  out = ToggleIbanDisplay(state, {"", "", "", "DE27100700000123456600"});
  EXPECT_FALSE(state.ibanGrouped);
  EXPECT_EQ(out.writes.iban, "DE27100700000123456600");
  out = ToggleIbanDisplay(state, {"", "", "", "DE27100700000123456600"});
  EXPECT_EQ(out.writes.iban, "DE27 1007 0000 0123 4566 00");
  out = ToggleIbanDisplay(state, {"", "", "", "DE27 1007 0000 0123 4566 00"});
  EXPECT_EQ(out.writes.iban, "DE27100700000123456600");
  EXPECT_TRUE(out.messages.empty());
}

}  // namespace
}  // namespace tessaro
