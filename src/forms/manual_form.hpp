// forms/manual_form: the decisions of the manual IBAN and BIC determination dialog: the check
// of each field (by its tag), the messages of a derivation's outcome in the order the user
// sees them, the bank chosen in the bank search and the IBAN display switch.
//
// The dialog keeps a ManualState for as long as it is open and hands the texts of its fields
// in with every call; the outcome says what to show. Applying an outcome: write the texts of
// `writes` into the controls, show the messages in order, then show `writes.iban` (the IBAN
// field stays empty while the notes of a derivation are shown), and after a refusal put the
// focus into the field of `focusTag`.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bankdir/records.hpp"
#include "derive/derivation_result.hpp"
#include "forms/form_outcome.hpp"
#include "support/home_country.hpp"

namespace tessaro {

class BankData;

// Tags of the dialog's entry fields.
inline constexpr int kManualBankCodeTag = 111;  // EBLZ
inline constexpr int kManualAccountTag = 112;   // EKonto
inline constexpr int kManualBicTag = 113;       // EBIC, read-only
inline constexpr int kManualIbanTag = 114;      // EIBAN, read-only
inline constexpr int kManualHelpContext = 500003;

// Messages of the dialog.
enum ManualMessage : int {
  kManualMsgBankUnknown = 7,         // 1: the bank code
  kManualMsgAccountTooSmall = 8,     // the account is below 10
  kManualMsgBankCodeNot8 = 9,        // the bank code does not have 8 digits
  kManualMsgNoIban = 11,             // 1: the bank code
  kManualMsgBankDeletedMark = 12,    // 1: the bank code
  kManualMsgAccountAmbiguous = 13,   // 1: the bank code, 2: the account
  kManualMsgAccountInvalid = 14,     // 1: the account, 2: the bank code, 3: the method code
  kManualMsgAccountChanged = 15,     // 1: the account, 2: the account used
  kManualMsgBankDeleted = 29,        // 1: the bank code, 2: the bank's name
  kManualMsgSuccessorUsed = 30,      // 1: the entered bank code, 2: the bank code (the field's)
  kManualMsgAccountShifted = 31,     // 1: the account, 2: the account used
  kManualMsgEnteredAccountKept = 32, // no parameters of its own
  kManualMsgAccountSubstituted = 33, // 1: the account, 2: the account used
  kManualMsgBankCodeDiffers = 34,    // 1: the entered bank code, 2: the bank code (the field's)
  kManualMsgBankDataMissing = 38,    // the bank data cannot be read
};

// The texts of the dialog's entry fields (code page 1252).
struct ManualFields {
  std::string bankCode;  // EBLZ
  std::string account;   // EKonto
  std::string bic;       // EBIC
  std::string iban;      // EIBAN
};

// What the dialog keeps between its checks.
struct ManualState {
  CountryContext country;      // set from the bank code by the checks; Germany when opened
  bool ibanGrouped = false;    // the IBAN display switch (last byte of the field definition record)
  DerivationResult result{};   // the copy of the last derivation, zero when opened
  BankRecord bank{};           // the bank record the dialog last read
  // Why the last account check's derivation came out as it did, one German step a line (code
  // page 1252); empty after any other check, so it never explains a result no longer shown.
  std::vector<std::string> explanation;
};

// Texts to write into the controls; an empty optional leaves the control as it is.
struct ManualWrites {
  std::optional<std::string> bankCode;     // EBLZ
  std::optional<std::string> account;      // EKonto
  std::optional<std::string> bic;          // EBIC
  std::optional<std::string> iban;         // EIBAN (after the messages)
  std::optional<std::string> bankName;     // SBank1
  std::optional<std::string> bankPlace;    // SBank2: postal code and place
  std::optional<std::string> countryName;  // SLand
};

struct ManualOutcome : FieldOutcome {
  int focusTag = 0;  // after a refusal: the field that keeps the focus
  ManualWrites writes;
};

// The state of a dialog that opens, and the texts it shows first (the country label).
ManualState NewManualState(bool ibanGrouped);
ManualWrites ManualSetUpWrites(const ManualState& state);

// The check of one field, by its tag (the BIC and IBAN fields are always in order). `data` may
// be null: the bank data are then missing.
ManualOutcome CheckManualField(BankData* data, ManualState& state, const ManualFields& fields, int tag);
// "Ermitteln": the fields in the order of the form (bank code, BIC, IBAN, account), each
// checked on the texts the checks before it wrote, stopping at the first refusal.
ManualOutcome CheckAllManualFields(BankData* data, ManualState& state, const ManualFields& fields);

// A bank chosen in the bank search (its directory record): fills bank code, name, place and
// BIC, leaves the account as it is and the IBAN field empty.
ManualOutcome ManualBankPicked(BankData* data, ManualState& state, const BankRecord& picked);

// The "A" button: inverts the display switch (the caller stores it) and shows what the IBAN
// field holds in the other form; an empty field stays empty.
ManualOutcome ToggleIbanDisplay(ManualState& state, const ManualFields& fields);

// An IBAN as the IBAN field shows it: in groups of four, or electronic (no blanks).
std::string IbanDisplayText(std::string_view iban, bool grouped);
// The bank code field's text as the checks read it: trimmed, blanks removed, so that a bank
// code pasted in its printed form ("370 400 44") is read as typed.
std::string BankCodeFieldEntry(std::string_view text);

// Writes the texts of `writes` into `fields` (for the checks that follow one another).
void ApplyManualWrites(ManualFields& fields, const ManualWrites& writes);

}  // namespace tessaro
