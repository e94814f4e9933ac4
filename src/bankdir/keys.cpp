/*
 * Builds the byte keys of both fileblocks so that unsigned byte comparison gives the wanted order:
 * numbers as 4 bytes, bank codes as such a number with a sequence digit, places folded and
 * upper-cased behind a country byte, and rule-record keys from their fields.
 */
#include "bankdir/keys.hpp"

#include <charconv>

#include "isam/fileblock.hpp"
#include "support/numbers.hpp"
#include "support/text.hpp"

namespace tessaro {

void EncodeKeyNumber(std::int32_t value, char out[4]) {
  // Flipping the top bit puts negatives below positives: -1 becomes 7F FF FF FF and 0 becomes 80
  // 00 00 00, so -1 sorts first.
  const std::uint32_t u = static_cast<std::uint32_t>(value) ^ 0x80000000U;
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((u >> (24 - 8 * i)) & 0xFF);
}

void BankKeyInto(std::string_view code, int sequence, char out[4]) {
  // At most 8 characters: the value stays within +-99999999, so times 10 plus a digit fits.
  const std::int64_t number = StrToNum(Cut(code, 8));
  // Example: code "12345678" with sequence 1 gives 123456781; a code that is not a number gives
  // just the sequence digit.
  EncodeKeyNumber(static_cast<std::int32_t>(number * 10 + sequence), out);
}

std::string BankKey(std::string_view code, int sequence) {
  char key[4];
  BankKeyInto(code, sequence, key);
  return std::string(key, 4);
}

std::string BankDirectoryKey1(std::uint8_t country, std::string_view code, int sequence) {
  std::string key(1, static_cast<char>(country));
  key += BankKey(code, sequence);
  return key;
}

std::string BankDirectoryKey2(std::uint8_t country, std::string_view place) {
  std::string key(1, static_cast<char>(country));
  key += UpperStr(FoldUmlauts(place));
  // Longer places are cut to the fileblock's key limit, so two places that differ only beyond that
  // point share one key.
  if (key.size() > isam::kMaxKeyLength) key.resize(isam::kMaxKeyLength);
  return key;
}

std::string RefRecordKey(const RefRecord& record, int keyNumber) {
  const char type = static_cast<char>(record.RecordType);
  switch (record.RecordType) {
    case kValidityRecordType:
    case kCountryRecordType:
      return keyNumber == 1 ? std::string(1, type) : std::string();
    case kRuleRecordType:
      break;
    default:
      return {};
  }
  const RuleRecord rule = ToRuleRecord(record);
  std::string key(1, type);
  switch (keyNumber) {
    case 1: return RuleRecordBankCodeKey(rule.BankCode.get());
    case 2:
      key += rule.MethodCode.view();
      return key;
    case 3:
      if (TrimStr(rule.BankCodePattern.view()).size() < 8) return {};
      key += rule.BankCodePattern.view();
      return key;
    case 4: return RuleRecordIbanRuleKey(rule.IbanRule.get());
    default:
      return {};
  }
}

std::string RuleRecordBankCodeKey(std::int32_t bankCode) {
  // Codes with fewer than 8 digits, negatives included, give no key; 12345678 gives the type byte,
  // then the text "12345678".
  if (bankCode < 10000000) return {};
  // A bank code of more than 8 digits keeps all of them, as a number printed to 8 places does.
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, bankCode).ptr;
  std::string key(1, static_cast<char>(kRuleRecordType));
  key.append(digits, end);
  return key;
}

std::string RuleRecordIbanRuleKey(std::uint16_t ibanRule) {
  // IBAN rules 0 and 1 have no key; rule 300 gives the type byte, then 0x01 and 0x2C.
  if (ibanRule <= 1) return {};
  return {static_cast<char>(kRuleRecordType), static_cast<char>(ibanRule >> 8), static_cast<char>(ibanRule & 0xFF)};
}

}  // namespace tessaro
