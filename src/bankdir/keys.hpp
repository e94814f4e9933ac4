// bankdir/keys: the key encodings of both fileblocks. The data builder writes its keys with
// these functions and the lookups search with them, so both sides always agree.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bankdir/records.hpp"

namespace tessaro {

// The 4-byte key form of a signed 32-bit number: two's complement with the top bit inverted,
// most significant byte first, so that unsigned byte comparison orders the numbers.
void EncodeKeyNumber(std::int32_t value, char out[4]);
// The 4-byte key part of a bank code: the text (at most 8 characters used) read as a decimal
// number, 0 when it is not a number, times 10 plus the sequence digit.
std::string BankKey(std::string_view code, int sequence);
void BankKeyInto(std::string_view code, int sequence, char out[4]);

// Bank directory key 1: the country byte followed by BankKey(code, sequence).
std::string BankDirectoryKey1(std::uint8_t country, std::string_view code, int sequence);
// Bank directory key 2: the country byte followed by the place with umlauts folded and
// upper-cased, cut so that the key stays within 40 bytes.
std::string BankDirectoryKey2(std::uint8_t country, std::string_view place);

// The key `keyNumber` (1 to 4) of a reference record; "" where the record has no entry in that
// key: type 2 and 3 records only have key 1 (the type byte alone); a type-5 record has key 1
// (type byte + BankCode in 8 digits) when BankCode >= 10000000, key 2 (type byte + MethodCode),
// key 3 (type byte + BankCodePattern) when the trimmed pattern has at least 8 characters, key 4
// (type byte + IbanRule as two bytes, high byte first) when IbanRule > 1.
std::string RefRecordKey(const RefRecord& record, int keyNumber);
// Key 1 and key 4 of a type-5 record with this bank code or IBAN rule ("" where it has none),
// without building the record: the derivation searches with them for every request.
std::string RuleRecordBankCodeKey(std::int32_t bankCode);
std::string RuleRecordIbanRuleKey(std::uint16_t ibanRule);

}  // namespace tessaro
