/*
 * Pins the limits of the text routines through expected values: which bytes count as white space
 * or as valid, how alignment cuts and pads, the 255-character cap on built strings, and the place
 * where umlaut folding stops.
 */
#include <gtest/gtest.h>

#include "support/text.hpp"

namespace tessaro {
namespace {

TEST(TrimStr, RemovesWhiteSpaceAtBothEndsOnly) {
  EXPECT_EQ(TrimStr(""), "");
  EXPECT_EQ(TrimStr(" \t \t "), "");
  EXPECT_EQ(TrimStr(std::string(300, ' ')), "");
  EXPECT_EQ(TrimStr("\tABC "), "ABC");
  // The explicit length 9 keeps the leading NUL. The case therefore shows NUL, CR, LF, VT and FF
  // trimmed from the front and the trailing CR trimmed from the back.
  EXPECT_EQ(TrimStr(std::string("\0\r\n\v\fA B\x0D", 9)), "A B");
  EXPECT_EQ(TrimStr("\x15" "A"), "\x15" "A");  // 0x15 is not white space
}

TEST(AlignStr, CutsBeforeAligningAndIgnoresModeCase) {
  struct Case {
    const char* in;
    int width;
    char mode;
    const char* out;
  };
  // Centering puts the odd blank on the right: "AB" in 5 gets one blank before and two after. A
  // width of 0 or below gives an empty result, and of the unknown modes 'Z' centers while 'x'
  // aligns left.
  const Case cases[] = {
      {"ABCDE", 3, 'R', "ABC"}, {"AB", 5, 'c', " AB  "}, {"AB", 5, 'Z', " AB  "}, {"AB", 5, 'r', "   AB"},
      {"AB", 5, 'L', "AB   "},  {"AB", 5, 'x', "AB   "}, {"ABC", 0, 'R', ""},      {"AB", -3, 'R', ""},
      {"A", 4, 'C', " A  "},
  };
  for (const Case& c : cases) EXPECT_EQ(AlignStr(c.in, c.width, c.mode), c.out) << c.in << " " << c.width << c.mode;
  // A width past 255 is held to 255 characters.
  EXPECT_EQ(AlignStr("A", 300, 'R').size(), 255u);
}

TEST(SimpleTextRoutines, KeepTheirLimits) {
  EXPECT_EQ(BlankStr(3), "   ");
  EXPECT_EQ(BlankStr(-1), "");
  EXPECT_EQ(BlankStr(1000).size(), 255u);
  EXPECT_EQ(CharStr(4, '*'), "****");
  EXPECT_EQ(ReplaceChar("a-b-c", '-', '+'), "a+b+c");
  EXPECT_EQ(BlankToZero(" 1 2"), "0102");
  // The 100 blanks become only 80 zeros, so the result is held to 80 characters.
  EXPECT_EQ(BlankToZero(std::string(100, ' ')), std::string(80, '0'));
  EXPECT_EQ(DelChar("a b  c", ' '), "abc");
  CharSet digits;
  for (char c = '0'; c <= '9'; ++c) digits.set(static_cast<unsigned char>(c));
  EXPECT_EQ(DelChars("DE12 34x5", digits), "DE x");
}

TEST(KeepValidChars, DropsEveryInvalidCharacter) {
  EXPECT_EQ(KeepValidChars("A\r\nB"), "AB");
  EXPECT_EQ(KeepValidChars(std::string("a\0b", 3)), "ab");
  // TAB, 0x15, the DOS ä and the Windows umlauts stay; other high bytes and DEL go.
  EXPECT_EQ(KeepValidChars("\t\x15\x84\xC4\xD6\xDC\xDF\xE4\xF6\xFC"), "\t\x15\x84\xC4\xD6\xDC\xDF\xE4\xF6\xFC");
  EXPECT_EQ(KeepValidChars("\x7F\x80\xE9\xFF~ "), "~ ");
}

TEST(UpperStr, RaisesWindows1252LettersAndKeepsSharpS) {
  EXPECT_EQ(UpperStr("abc xyz 09"), "ABC XYZ 09");
  EXPECT_EQ(UpperStr("\xE4\xF6\xFC\xDF"), "\xC4\xD6\xDC\xDF");  // äöüß -> ÄÖÜß
  EXPECT_EQ(UpperStr("\xE9\x9A\xFF\xF7"), "\xC9\x8A\x9F\xF7");  // é š ÿ raised, ÷ kept
  EXPECT_EQ(UpperStr(std::string(300, 'a')).size(), 255u);
}

TEST(FoldUmlauts, SpellsOutBothCodePages) {
  EXPECT_EQ(FoldUmlauts("\xD6sterreich"), "Oesterreich");
  EXPECT_EQ(FoldUmlauts("M\xFCnchen Stra\xDF" "e"), "Muenchen Strasse");
  EXPECT_EQ(FoldUmlauts("\x84\x8E\x94\x99\x81\x9A\xE1"), "aeAeoeOeueUess");
  EXPECT_EQ(FoldUmlauts("\xC4\xE4\xDC"), "AeaeUe");
}

TEST(FoldUmlauts, StopsPastPosition250AndCutsAt255) {
  // 249 letters then umlauts: the one at 250 is folded, the next (now at 252) is not.
  const std::string in = std::string(249, 'x') + "\xE4\xE4\xE4";
  const std::string out = FoldUmlauts(in);
  // Index 249 is place 250. Folding it into "ae" moves the next umlaut from place 251 to place
  // 252, which is past the limit.
  EXPECT_EQ(out, std::string(249, 'x') + "ae\xE4\xE4");
  EXPECT_EQ(FoldUmlauts(std::string(255, '\xDF')).size(), 255u);
}

TEST(GroupBy4, GroupsTheElectronicForm) {
  EXPECT_EQ(GroupBy4("DE87123456781234567890"), "DE87 1234 5678 1234 5678 90");
  // Blanks anywhere in the input are dropped before regrouping, so leading, inner and trailing
  // blanks all vanish.
  EXPECT_EQ(GroupBy4("  AT61 1904300234573201 "), "AT61 1904 3002 3457 3201");
  EXPECT_EQ(GroupBy4(""), "");
  // Ten groups of 4 characters plus the 9 blanks between them give 49.
  EXPECT_EQ(GroupBy4(std::string(60, '1')).size(), 49u);  // 40 characters used: ten groups
}

}  // namespace
}  // namespace tessaro
