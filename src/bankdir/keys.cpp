#include "bankdir/keys.hpp"

#include <cstdio>

#include "isam/fileblock.hpp"
#include "support/numbers.hpp"
#include "support/text.hpp"

namespace tessaro {

void EncodeKeyNumber(std::int32_t value, char out[4]) {
  const std::uint32_t u = static_cast<std::uint32_t>(value) ^ 0x80000000U;
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((u >> (24 - 8 * i)) & 0xFF);
}

void BankKeyInto(std::string_view code, int sequence, char out[4]) {
  // At most 8 characters: the value stays within +-99999999, so times 10 plus a digit fits.
  const std::int64_t number = StrToNum(Cut(code, 8));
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
    case 1: {
      const std::int32_t code = rule.BankCode.get();
      if (code < 10000000) return {};
      char digits[16];
      std::snprintf(digits, sizeof digits, "%08d", static_cast<int>(code));
      key += digits;
      return key;
    }
    case 2:
      key += rule.MethodCode.view();
      return key;
    case 3:
      if (TrimStr(rule.BankCodePattern.view()).size() < 8) return {};
      key += rule.BankCodePattern.view();
      return key;
    case 4: {
      const std::uint16_t r = rule.IbanRule.get();
      if (r <= 1) return {};
      key.push_back(static_cast<char>(r >> 8));
      key.push_back(static_cast<char>(r & 0xFF));
      return key;
    }
    default:
      return {};
  }
}

}  // namespace tessaro
