// convert/dk_record: the record of the DK procedure's request ("IBAN-hin") and result
// ("IBAN-rück") files: 14 fields in the field buffer, read from a delimited (CSV) or a
// fixed-length (SDF) line, converted through the derivation, and written back as a line.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/conversion_context.hpp"

namespace tessaro {

inline constexpr int kDkFieldCount = 14;
inline constexpr std::size_t kDkLineLength = 145;
// A CSV request line carries fields 1 to 7; each is kept to this many characters.
inline constexpr int kDkCsvRequestFields = 7;
inline constexpr std::size_t kDkCsvFieldLimit = 80;

// DkRecord: the 14 fields of a request or result line, by their numbers in the field buffer.
enum DkRecord : std::size_t {
  kDkCountry = 1,   // "DE"
  kDkCarried2,      // carried through unchanged (untrimmed in CSV)
  kDkCarried3,      // carried through unchanged (untrimmed in CSV)
  kDkCarried4,
  kDkCarried5,
  kDkBankCode,
  kDkAccount,
  kDkCarried8,      // never read from a CSV line
  kDkBic,           // results from here on
  kDkIbanCountry,   // IBAN characters 1 to 4
  kDkIbanBank,      // IBAN characters 5 to 12
  kDkIbanAccount,   // IBAN characters 13 to 22
  kDkReserve,       // 20 blanks
  kDkErgCode,
};

struct DkField {
  std::uint8_t position;  // 1-based character position in a fixed-length line
  std::uint8_t width;
};
// Position and width of each DkRecord field in a fixed-length line (index 0 unused).
extern const std::array<DkField, kDkFieldCount + 1> kDkFields;

// Fills fields 1 to 14 of the (cleared) field buffer from one request line and returns 14.
// CSV: fields 1 to 7 cut with the context's Schnitt, fields 2 and 3 untrimmed, the others
// trimmed, each kept to 80 characters; the rest of the line is ignored. Fixed length: each
// field from its position over its width, padded with blanks.
int SplitDkRecord(ConversionContext& ctx, LineFormat format, std::string_view line);

// The bank code and the German account that a conversion hands to the derivation: a possible
// bank code without its leading zeros and the 10-digit form of a possible account; an entry
// that cannot be meant goes on trimmed but otherwise as entered, for the derivation to refuse.
std::string BankCodeForDerivation(std::string_view field);
std::string AccountForDerivation(std::string_view field);

// Derives IBAN and BIC for the record in the field buffer (home country Germany) and fills
// the result fields 9 to 14. Never fails: field 14 always receives the result code; when the
// code withholds the results, fields 9 to 13 keep what the split put there.
void ConvertDkRecord(ConversionContext& ctx);

// The result line of the record (without line end): 145 characters in the fixed-length
// variant, 12 delimited fields in the CSV variant.
std::string JoinDkRecord(const ConversionContext& ctx, LineFormat format);
// The same, appended to `out`.
void AppendDkRecord(const ConversionContext& ctx, LineFormat format, std::string& out);

}  // namespace tessaro
