// Shared by the dialog decision tests: the sample data, readable expectations for messages,
// and an IBAN computed apart from the code under test.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "bankdir/bank_data.hpp"
#include "forms/form_outcome.hpp"

namespace tessaro {

inline void PrintTo(const FormMessage& m, std::ostream* os) {
  *os << m.number << "(";
  for (std::size_t i = 0; i < m.params.size(); ++i) *os << (i ? ", " : "") << '"' << m.params[i] << '"';
  *os << ")";
}

namespace testing {

inline BankData& SampleData() {
  static BankData data(TESSARO_SAMPLE_DATA);
  return data;
}

using Messages = std::vector<FormMessage>;

// ISO 13616 check digits worked out digit by digit: letters as 10..35, the country code and
// "00" moved behind the BBAN, 98 minus the remainder modulo 97.
inline std::string CheckDigitsOf(const std::string& country, const std::string& bban) {
  int r = 0;
  for (char c : bban + country + "00") {
    const int v = c >= 'A' && c <= 'Z' ? c - 'A' + 10 : c - '0';
    r = v >= 10 ? (r * 100 + v) % 97 : (r * 10 + v) % 97;
  }
  const int d = 98 - r;
  return std::string{static_cast<char>('0' + d / 10), static_cast<char>('0' + d % 10)};
}

inline std::string Iban(const std::string& country, const std::string& bban) {
  return country + CheckDigitsOf(country, bban) + bban;
}

}  // namespace testing
}  // namespace tessaro
