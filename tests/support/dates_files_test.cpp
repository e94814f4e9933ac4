/*
 * Tests the day-number dates, the file helpers and the CP1252 conversion. Day 0 is 1 January 1600.
 * Small positive numbers are short dates counted from 1 January 1900, and a special zero date
 * stands apart from the number 0. Invalid numbers print as blanks of the usual width.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "support/cp1252.hpp"
#include "support/dates.hpp"
#include "support/files.hpp"

namespace tessaro {
namespace {

TEST(Dates, DayNumbersCountFrom1600) {
  EXPECT_EQ(DateFromCivil(1600, 1, 1), 0);
  EXPECT_EQ(DateFromCivil(1880, 1, 1), kFirstUsableDate);
  EXPECT_EQ(DateFromCivil(1900, 1, 1), kShortDateOffset);
  EXPECT_EQ(DateFromCivil(3999, 12, 31), kLastUsableDate);
  // A calendar date that doesn't exist, such as 30 February, gives kNoDate instead of rolling over
  // into March.
  EXPECT_EQ(DateFromCivil(2025, 2, 30), kNoDate);
  const CivilDate d = CivilFromDate(DateFromCivil(2024, 2, 29));
  EXPECT_EQ(d.year, 2024);
  EXPECT_EQ(d.month, 2u);
  EXPECT_EQ(d.day, 29u);
  EXPECT_GT(Today(), DateFromCivil(2024, 1, 1));
}

TEST(Dates, ShortDatesAndValidity) {
  // NormDate turns a short date into a full day number by adding the 1900 offset, so 1 becomes 2
  // January 1900. Full day numbers and negative values pass through unchanged.
  EXPECT_EQ(NormDate(1), kShortDateOffset + 1);
  EXPECT_EQ(NormDate(kFirstUsableDate), kFirstUsableDate);
  EXPECT_EQ(NormDate(-1), -1);
  // kZeroDate is valid even though day number 0 is not.
  EXPECT_TRUE(DateValid(kZeroDate));
  EXPECT_FALSE(DateValid(0));
  EXPECT_FALSE(DateValid(-1));
  EXPECT_FALSE(DateValid(kLastUsableDate + 1));
  EXPECT_TRUE(DateValid(kLastUsableDate));
  EXPECT_TRUE(DateValid(1));  // short date: 2 January 1900
  EXPECT_TRUE(DateValid(kFirstUsableDate));
}

TEST(Dates, TextForms) {
  struct Case {
    DateNumber n;
    const char* digits;
    const char* text;
  };
  // Invalid numbers give eight blanks as digits and ten blanks as text. kZeroDate instead gives
  // zeros in the same two layouts.
  const Case cases[] = {
      {kZeroDate, "00000000", "00.00.0000"},
      {0, "        ", "          "},
      {-1, "        ", "          "},
      {-3, "        ", "          "},
      {-6, "        ", "          "},
      {kLastUsableDate + 1, "        ", "          "},
      {kFirstUsableDate, "01011880", "01.01.1880"},
      {1, "02011900", "02.01.1900"},
      {DateFromCivil(2025, 9, 8), "08092025", "08.09.2025"},
      {kLastUsableDate, "31123999", "31.12.3999"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateToDigits(c.n), c.digits) << c.n;
    EXPECT_EQ(DateToText(c.n), c.text) << c.n;
  }
  // "0109" lacks a year, which is filled with zeros. Digits beyond the eighth are ignored, so
  // "3112199912" reads as 31.12.1999.
  EXPECT_EQ(DigitsToDateText("0109"), "01.09.0000");
  EXPECT_EQ(DigitsToDateText("3112199912"), "31.12.1999");
}

TEST(Files, ExistenceSizeAndDeletion) {
  const auto dir = std::filesystem::temp_directory_path() / ("tessaro-files-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "a.txt").string();
  { std::ofstream(file) << "12345"; }
  EXPECT_TRUE(FileThere(file));
  // FileThere is true for a directory as well.
  EXPECT_TRUE(FileThere(dir.string()));
  EXPECT_EQ(FileSizeOf(file), 5u);
  // A missing file reports size 0 rather than an error.
  EXPECT_EQ(FileSizeOf(file + ".missing"), 0u);
  EXPECT_FALSE(FileThere(""));
  DeleteIfExists(file);
  EXPECT_FALSE(FileThere(file));
  DeleteIfExists(file);  // a second time is harmless
  std::filesystem::remove_all(dir);

  // A "/" is appended unless one is already there. A blank or empty path stays as it is.
  EXPECT_EQ(AddBackslash("dir"), "dir/");
  EXPECT_EQ(AddBackslash("dir/"), "dir/");
  EXPECT_EQ(AddBackslash("  "), "  ");
  EXPECT_EQ(AddBackslash(""), "");
}

TEST(Cp1252, RoundTripsEveryByteAndRejectsWhatItCannotStore) {
  // All 256 byte values, control bytes included, must survive the round trip through UTF-8.
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  std::string back;
  ASSERT_TRUE(Utf8ToCp1252(Cp1252ToUtf8(all), back));
  EXPECT_EQ(back, all);

  EXPECT_EQ(Cp1252ToUtf8("\xC4\x80"), "\xC3\x84\xE2\x82\xAC");  // Ä €
  std::string out;
  EXPECT_TRUE(Utf8ToCp1252("M\xC3\xBC" "nchen \xE2\x82\xAC", out));
  EXPECT_EQ(out, "M\xFCnchen \x80");
  EXPECT_FALSE(Utf8ToCp1252("\xE2\x98\x83", out));      // a snowman has no byte
  EXPECT_FALSE(Utf8ToCp1252("\xFF", out));              // not UTF-8
  EXPECT_FALSE(Utf8ToCp1252("\xC3", out));              // cut sequence
  EXPECT_FALSE(Utf8ToCp1252("\xC0\x80", out));          // overlong NUL
  EXPECT_FALSE(Utf8ToCp1252("\xED\xA0\x80", out));      // surrogate
}

}  // namespace
}  // namespace tessaro
