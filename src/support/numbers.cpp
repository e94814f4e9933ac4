/*
 * Reads signed integers from text through std::from_chars. Writes integers in fixed-width German
 * notation, with padding, optional point grouping and a marker for overflow.
 */
#include "support/numbers.hpp"

#include <algorithm>
#include <charconv>

#include "support/text.hpp"

namespace tessaro {

std::int64_t StrToNum(std::string_view s) {
  std::string_view v = TrimView(Cut(s, 80));
  // One leading plus is allowed. A second plus, a value out of range or any trailing character
  // makes the result 0.
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  if (v.empty() || v.front() == '+') return 0;
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
  if (ec != std::errc() || end != v.data() + v.size()) return 0;
  return value;
}

std::string NumToStr(int width, int decimals, int grouping, std::int64_t x) {
  width = std::clamp(width, 0, 30);
  decimals = std::clamp(decimals, 0, 18);
  const auto w = static_cast<std::size_t>(width);

  // 1. The number with its decimal places (all callers of the system pass integers).
  std::string number = std::to_string(x);
  if (decimals > 0) number += ',' + std::string(static_cast<std::size_t>(decimals), '0');
  std::string text = number.size() < w ? std::string(w - number.size(), ' ') + number : number;

  // 3. Grouping, anchored at the comma or just after the field.
  if (grouping == 1) {
    const std::size_t comma = text.find(',');
    // Without a comma the anchor is one past the field. For width 10 and 1234567, positions 5 and
    // 8 lie a multiple of three before 11, so the result is " 1.234.567". Blanks are dropped here
    // and added back at the end.
    const std::size_t anchor = comma != std::string::npos ? comma + 1 : w + 1;  // 1-based
    std::string grouped;
    bool digitKept = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      const bool digit = IsDigit(c);
      if (!digit && c != ',' && c != '-') continue;
      const std::size_t pos = i + 1;
      if (digitKept && pos < anchor && (anchor - pos) % 3 == 0) grouped.push_back('.');
      grouped.push_back(c);
      if (digit) digitKept = true;
    }
    text = grouped;
  }

  // 4. Too wide: dollar signs.
  if (text.size() > w) return std::string(w, '$');
  return std::string(w - text.size(), ' ') + text;
}


}  // namespace tessaro
