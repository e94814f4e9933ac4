// support/dates: day numbers counted from 1 January 1600 and their German text forms.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessaro {

// Days since 1 January 1600 (Gregorian). -1 means no date, -5 the all-zero date.
using DateNumber = std::int32_t;

inline constexpr DateNumber kNoDate = -1;
inline constexpr DateNumber kZeroDate = -5;
inline constexpr DateNumber kFirstUsableDate = 102268;  // 1 January 1880
inline constexpr DateNumber kLastUsableDate = 876581;   // 31 December 3999
inline constexpr DateNumber kShortDateOffset = 109573;  // 1 January 1900

struct CivilDate {
  int year = 0;
  unsigned month = 0;
  unsigned day = 0;
};

DateNumber DateFromCivil(int year, unsigned month, unsigned day);
CivilDate CivilFromDate(DateNumber n);

DateNumber Today();
// A short date (days since 1 January 1900 in 16 bits, 1 to 102267) to a DateNumber.
DateNumber NormDate(DateNumber n);
bool DateValid(DateNumber n);
// DDMMYYYY, "00000000" for the zero date, 8 blanks for anything invalid.
std::string DateToDigits(DateNumber n);
// "DD.MM.YYYY" from up to 8 digits.
std::string DigitsToDateText(std::string_view s);
std::string DateToText(DateNumber n);
// "YYYY-MM-DD" to a day number; false for anything else.
bool ParseIsoDate(std::string_view text, DateNumber& out);
// A day number as "YYYY-MM-DD".
std::string IsoDate(DateNumber n);

}  // namespace tessaro
