/*
 * Tests of FieldSplitter, which cuts a script row at every comma into fields numbered from 1,
 * without trimming or decoding, and of ReplaceCommaEscapes, which turns each &comma; escape in a
 * field into a literal comma.
 */
#include "engine/field_splitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fields are numbered from 1 to FieldCount(), so the loop starts at 1 and includes the count.
std::vector<std::string> AllFields(const FieldSplitter& fields) {
  std::vector<std::string> all;
  for (std::size_t i = 1; i <= fields.FieldCount(); ++i) all.push_back(fields.Field(i));
  return all;
}

TEST(FieldSplitter, KCommasGiveKPlusOneUntrimmedFields) {
  const struct {
    const char* row;
    std::vector<std::string> fields;
  } cases[] = {
      {"", {""}},
      {"one", {"one"}},
      {",", {"", ""}},
      {"a,b,c", {"a", "b", "c"}},
      {" a , b ", {" a ", " b "}},
      {"a,,c,", {"a", "", "c", ""}},
      {",,,", {"", "", "", ""}},
      {"x&comma;y,z", {"x&comma;y", "z"}},
      {"\t,\r\n,", {"\t", "\r\n", ""}},
  };
  // A row with k commas gives k+1 fields: the empty row still gives one empty field, and spaces,
  // tabs, line breaks and escapes are kept as they stand.
  for (const auto& c : cases) {
    const FieldSplitter fields(c.row);
    EXPECT_EQ(fields.FieldCount(), c.fields.size()) << '"' << c.row << '"';
    EXPECT_EQ(AllFields(fields), c.fields) << '"' << c.row << '"';
  }
}

TEST(FieldSplitter, FieldsBeyondTheLastAreEmpty) {
  const FieldSplitter fields("a,b");
  // Index 0 and indexes past the count give an empty string rather than failing.
  EXPECT_EQ(fields.Field(0), "");
  EXPECT_EQ(fields.Field(3), "");
  EXPECT_EQ(fields.Field(1000), "");
}

TEST(FieldSplitter, NextReadsInOrderAndThenGivesEmptyFields) {
  FieldSplitter fields("key,HKLM,Software\\Demo");
  EXPECT_EQ(fields.Next(), "key");
  EXPECT_EQ(fields.Next(), "HKLM");
  EXPECT_EQ(fields.Next(), "Software\\Demo");
  // Once the fields are used up, Next keeps returning empty strings.
  EXPECT_EQ(fields.Next(), "");
  EXPECT_EQ(fields.Next(), "");
}

TEST(FieldSplitter, KeepsBytesAboveAsciiAndEmbeddedNulsAsTheyAre) {
  // The explicit length of 8 keeps the embedded NUL; built from a bare char pointer the string
  // would end at it.
  const std::string row("\xC4\xE3\xBA\xC3,a\0b", 8);
  const FieldSplitter fields(row);
  ASSERT_EQ(fields.FieldCount(), 2u);
  EXPECT_EQ(fields.Field(1), "\xC4\xE3\xBA\xC3");
  EXPECT_EQ(fields.Field(2), std::string("a\0b", 3));
}

TEST(CommaEscapes, EveryEscapeBecomesACommaAndNothingElseChanges) {
  const struct {
    const char* field;
    const char* replaced;
  } cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"a&comma;b", "a,b"},
      {"&comma;&comma;", ",,"},
      {"&comma;x&comma;", ",x,"},
      {"&comma", "&comma"},
      {"&COMMA;", "&COMMA;"},
      {"&&comma;;", "&,;"},
      {"&com&comma;ma;", "&com,ma;"},
  };
  // Only the exact lowercase &comma; matches. In "&&comma;;" the match starts at the second
  // ampersand, so a lone "&" and ";" remain around the comma.
  for (const auto& c : cases) EXPECT_EQ(ReplaceCommaEscapes(c.field), c.replaced) << c.field;
}

}  // namespace
