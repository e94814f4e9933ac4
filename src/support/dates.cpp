/*
 * Converts day numbers counted from 1 January 1600 to and from civil dates through std::chrono,
 * and formats and parses them. Short dates (1 to 102267) are mapped by NormDate before validation
 * and formatting. The special values kNoDate and kZeroDate are handled before any date arithmetic.
 */
#include "support/dates.hpp"

#include <chrono>
#include <cstdio>

#include "support/chars.hpp"
#include "support/numbers.hpp"
#include "support/text.hpp"

namespace tessaro {

namespace {

constexpr std::chrono::sys_days kEpoch = std::chrono::sys_days{std::chrono::year{1600} / 1 / 1};

}  // namespace

DateNumber DateFromCivil(int year, unsigned month, unsigned day) {
  const std::chrono::year_month_day ymd{std::chrono::year{year}, std::chrono::month{month},
                                        std::chrono::day{day}};
  // Impossible dates such as 30 February fail ymd.ok() and yield kNoDate.
  if (!ymd.ok()) return kNoDate;
  return static_cast<DateNumber>((std::chrono::sys_days{ymd} - kEpoch).count());
}

CivilDate CivilFromDate(DateNumber n) {
  // Any number is converted without checks; kNoDate, for one, comes out as 31 December 1599.
  const std::chrono::year_month_day ymd{kEpoch + std::chrono::days{n}};
  return CivilDate{static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                   static_cast<unsigned>(ymd.day())};
}

DateNumber Today() {
  const auto now = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  return static_cast<DateNumber>((now - kEpoch).count());
}

DateNumber NormDate(DateNumber n) {
  // Example: 1 becomes 1 + 109573 = 109574, 2 January 1900. Every short date lands on or after
  // kShortDateOffset and so passes the 1880 check in DateValid.
  if (n >= 1 && n <= kFirstUsableDate - 1) return (n & 0xFFFF) + kShortDateOffset;
  return n;
}

bool DateValid(DateNumber n) {
  if (n == kZeroDate) return true;
  if (n <= 0 || n > kLastUsableDate) return false;
  return NormDate(n) >= kFirstUsableDate;
}

std::string DateToDigits(DateNumber n) {
  if (n == kZeroDate) return "00000000";
  if (!DateValid(n)) return std::string(8, ' ');
  const CivilDate d = CivilFromDate(NormDate(n));
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02u%02u%04d", d.day, d.month, d.year);
  return buf;
}

std::string DigitsToDateText(std::string_view s) {
  // Fewer than 8 digits are padded on the right with zeros: "0101" becomes "01010000" and then
  // "01.01.0000".
  const std::string d = BlankToZero(AlignStr(Cut(s, 10), 8, 'L'));
  return d.substr(0, 2) + '.' + d.substr(2, 2) + '.' + d.substr(4, 4);
}

std::string DateToText(DateNumber n) {
  if (n == kZeroDate) return "00.00.0000";
  // Negative numbers other than kZeroDate give blanks; short dates are normalised before the 1880
  // check.
  if (n < kZeroDate || n > kLastUsableDate || n == kNoDate) return std::string(10, ' ');
  const DateNumber norm = NormDate(n);
  if (norm < kFirstUsableDate) return std::string(10, ' ');
  return DigitsToDateText(DateToDigits(norm));
}

bool ParseIsoDate(std::string_view text, DateNumber& out) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  const std::string_view y = text.substr(0, 4);
  const std::string_view m = text.substr(5, 2);
  const std::string_view d = text.substr(8, 2);
  if (!IsDigits(y) || !IsDigits(m) || !IsDigits(d)) return false;
  const int year = static_cast<int>(StrToNum(y));
  const auto month = static_cast<unsigned>(StrToNum(m));
  const auto day = static_cast<unsigned>(StrToNum(d));
  // Each part is range-checked before DateFromCivil; DateValid below also refuses real dates
  // before 1880, such as 1799-05-01.
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;
  const DateNumber n = DateFromCivil(year, month, day);
  if (n == kNoDate) return false;
  const CivilDate back = CivilFromDate(n);
  if (back.year != year || back.month != month || back.day != day || !DateValid(n)) return false;
  out = n;
  return true;
}

std::string IsoDate(DateNumber n) {
  const CivilDate c = CivilFromDate(n);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", c.year, c.month, c.day);
  return buf;
}

}  // namespace tessaro
