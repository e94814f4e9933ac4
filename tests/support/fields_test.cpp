#include <gtest/gtest.h>

#include <vector>

#include "support/fields.hpp"

namespace tessaro {
namespace {

// All fields of a line, cut one after another as the conversions do.
std::vector<std::string> Cut(std::string_view format, std::string line, bool raw) {
  std::vector<std::string> fields;
  while (!line.empty()) fields.push_back(NextField(format, line, raw));
  return fields;
}

using Fields = std::vector<std::string>;

TEST(NextField, QualifiedFieldKeepsItsSeparator) {
  std::string line = "\"a;b\";c";
  EXPECT_EQ(NextField(";\"", line, false), "a;b");
  EXPECT_EQ(line, "c");
  EXPECT_EQ(NextField(";\"", line, false), "c");
  EXPECT_EQ(line, "");
}

TEST(NextField, UnquotedFieldsKeepTheirQuoteCharacters) {
  // A field that does not begin with the qualifier is customer data and stays as it is.
  EXPECT_EQ(Cut(";\"", "Mu\"ll\"er;x", true), (Fields{"Mu\"ll\"er", "x"}));
  EXPECT_EQ(Cut(";\"", "5\" Disk;7", false), (Fields{"5\" Disk;7"}));  // open quote runs to the end
  // A quoted field loses the opening and the next qualifier only.
  EXPECT_EQ(Cut(";\"", "\"a\"\"b\";c", true), (Fields{"a\"b\"", "c"}));
  // Leading white space before the qualifier: the qualifiers go, the blank stays when raw.
  EXPECT_EQ(Cut(";\"", " \"x y\" ;z", true), (Fields{" x y ", "z"}));
  EXPECT_EQ(Cut(";\"", " \"x y\" ;z", false), (Fields{"x y", "z"}));
}

TEST(NextField, SeparatorAndQualifierSettings) {
  EXPECT_EQ(Cut("TK", "a\tb\"c\t d ", false), (Fields{"a", "b\"c", "d"}));
  EXPECT_EQ(Cut("TK", "a\tb\"c\t d ", true), (Fields{"a", "b\"c", " d "}));
  EXPECT_EQ(Cut(",'", "'1,2',3", false), (Fields{"1,2", "3"}));
  EXPECT_EQ(Cut(";K", "\"1;2\";3", false), (Fields{"\"1", "2\"", "3"}));
  // A separator that is also the qualifier only qualifies: the line is one field.
  EXPECT_EQ(Cut(";;", "a;b;c", true), (Fields{"a;b;c"}));
  EXPECT_EQ(Cut(";;", ";a;b;c", true), (Fields{"ab;c"}));
  // Several quoted stretches in one field, the separator inside each of them.
  EXPECT_EQ(Cut(";\"", "\"a;b\"x\"c;d\";e", true), (Fields{"a;bx\"c;d\"", "e"}));
}

TEST(NextField, EmptyFieldsAndLineEnds) {
  std::string line = ";x";
  EXPECT_EQ(NextField(";\"", line, false), "");
  EXPECT_EQ(line, "x");
  EXPECT_EQ(Cut(";\"", "a;;b;", false), (Fields{"a", "", "b"}));
  EXPECT_EQ(Cut(";\"", "\"\";b", false), (Fields{"", "b"}));
  std::string empty;
  EXPECT_EQ(NextField(";\"", empty, false), "");
  EXPECT_EQ(Cut("", "a;b", false), (Fields{"a;b"}));  // no settings: the whole line
}

}  // namespace
}  // namespace tessaro
