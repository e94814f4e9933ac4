// Test helpers for the bank data: a temporary directory, source files, and a formatter for
// lines in the Bundesbank layout written from the documented field positions.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/process.hpp"

namespace tessaro::testing {

inline std::string Pad(const std::string& s, std::size_t width) {
  std::string t = s.substr(0, width);
  t.resize(width, ' ');
  return t;
}

// One line of the Bundesbank bank code file (174 characters, texts in code page 1252).
struct BbLine {
  std::string code = "10070000";
  char merkmal = '1';
  std::string name = "Testbank";
  std::string postal = "10115";
  std::string place = "Berlin";
  std::string shortName = "Testbank Berlin";
  std::string bic = "TESTDEBBXXX";
  std::string method = "00";
  char change = 'U';
  char deletion = '0';
  std::string successor = "00000000";
  std::string ibanRule = "000000";

  std::string str(int recordNumber = 1) const {
    char rec[8];
    std::snprintf(rec, sizeof rec, "%06d", recordNumber);
    return code + merkmal + Pad(name, 58) + Pad(postal, 5) + Pad(place, 35) + Pad(shortName, 27) +
           Pad("", 5) + Pad(bic, 11) + method + rec + change + deletion + successor + ibanRule;
  }
};

inline std::string BbFile(const std::vector<BbLine>& lines) {
  std::string out;
  int n = 0;
  for (const auto& l : lines) out += l.str(++n) + "\r\n";
  return out;
}

}  // namespace tessaro::testing
