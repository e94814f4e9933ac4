/*
 * Decides the single message of the IBAN and CI check dialogs: each check normalises the field
 * with CheckFieldEntry, looks up its first two characters in the country table, then tests the
 * length, the check-digit places and the checksum in turn, returning at the first finding.
 */
#include "forms/check_forms.hpp"

#include "iban/creditor_id.hpp"
#include "iban/iban.hpp"
#include "support/chars.hpp"
#include "support/text.hpp"

namespace tessaro {

namespace {

constexpr std::size_t kMaxEntry = 50;
constexpr std::size_t kCodeNameWidth = 33;
constexpr std::size_t kGermanCiLength = 18;

// Places 3 and 4 hold the check digits; a place beyond the text is no digit.
bool CheckDigitPlacesAreDigits(std::string_view t) {
  return t.size() >= 4 && IsDigit(t[2]) && IsDigit(t[3]);
}

// Builds the first parameter of the length messages, such as "DE-" followed by the country's name,
// cut to at most 33 characters.
std::string CodeAndName(std::string_view code, const CountryEntry& e) {
  return std::string(Cut(std::string(code) + '-' + std::string(e.CountryName.view()), kCodeNameWidth));
}

}  // namespace

std::string CheckFieldEntry(std::string_view text) {
  return std::string(Cut(UpperStr(DelChar(TrimStr(text), ' ')), kMaxEntry));
}

// Every message ends the check: after a finding nothing further is looked at.
FieldOutcome CheckIbanField(const CountryTable& countries, std::string_view fieldText) {
  FieldOutcome out;
  const std::string t = CheckFieldEntry(fieldText);
  const std::string cc(Cut(t, 2));
  const int i = FindCountry(countries, cc, false);
  // Slots are numbered from 1, so any result below 1 means no entry matched the two characters.
  if (i < 1) {
    out.Refuse(kIbanMsgCountryUnknown, {cc});
    return out;
  }
  const CountryEntry& e = countries.slot(i);
  if (e.IbanLength != t.size()) {
    out.Refuse(kIbanMsgWrongLength, {CodeAndName(e.CountryCode.view(), e), std::to_string(e.IbanLength)});
    return out;
  }
  if (!CheckDigitPlacesAreDigits(t)) {
    out.Refuse(kIbanMsgNoCheckDigits);
    return out;
  }
  if (IbanCheck(t)) {
    out.Report(kIbanMsgValid);
    return out;
  }
  out.Refuse(kIbanMsgWrongCheckDigits, {IbanCheckDigits(t)});
  return out;
}

FieldOutcome CheckCiField(const CountryTable& countries, std::string_view fieldText) {
  FieldOutcome out;
  const std::string t = CheckFieldEntry(fieldText);
  const std::string cc(Cut(t, 2));
  // Unlike the IBAN check, this lookup passes true, and a miss is reported as a country outside
  // SEPA.
  const int i = FindCountry(countries, cc, true);
  if (i < 1) {
    out.Refuse(kCiMsgCountryNotSepa, {cc});
    return out;
  }
  if (cc == "DE" && t.size() != kGermanCiLength) {
    out.Refuse(kCiMsgGermanNot18, {CodeAndName("DE", countries.slot(i)), "18"});
    return out;
  }
  if (!CheckDigitPlacesAreDigits(t)) {
    out.Refuse(kCiMsgNoCheckDigits);
    return out;
  }
  const int b = CiCheck(t);
  if (b == kCiValid) {
    out.Report(kCiMsgValid);
    return out;
  }
  // CiCheck answers with bits: a set check-digit bit names the right digits, and any other failing
  // bit falls through to the length message.
  if ((b & kCiBadCheckDigits) != 0) {
    out.Refuse(kCiMsgWrongCheckDigits, {CiCheckDigits(t)});
    return out;
  }
  out.Refuse(kCiMsgWrongLength, {cc});
  return out;
}

}  // namespace tessaro
