/*
 * Checks ParseIniRow, which splits a row into file, section, key and value at plain commas. It
 * keeps escapes and spaces as they are and rejects rows whose file field is empty.
 */
#include "engine/ini_rows.h"

#include <gtest/gtest.h>

namespace {

TEST(IniRow, ReadsFileSectionKeyAndValue) {
  const auto row = ParseIniRow("C:\\App\\app.ini,Options,Lang,en");
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->filePath, "C:\\App\\app.ini");
  EXPECT_EQ(row->section, "Options");
  EXPECT_EQ(row->key, "Lang");
  EXPECT_EQ(row->value, "en");
}

// Only an empty file field rejects a row. An empty text counts as one empty field.
TEST(IniRow, AnEmptyFileFieldWritesNothing) {
  for (const char* text : {"", ",Options,Lang,en", ","}) EXPECT_FALSE(ParseIniRow(text).has_value()) << text;
}

// Text after the fourth comma is dropped, and "&comma;" is not unescaped in the value.
TEST(IniRow, AValueEndsAtTheNextCommaAndEscapesStay) {
  const auto row = ParseIniRow("f.ini,S,K,a,b");
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->value, "a");
  EXPECT_EQ(ParseIniRow("f.ini,S,K,a&comma;b")->value, "a&comma;b");
}

// Absent key and value come back as empty strings, not as a rejected row.
TEST(IniRow, MissingFieldsAreEmptyTextsAndNothingIsTrimmed) {
  const auto row = ParseIniRow(" f.ini , S ");
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->filePath, " f.ini ");
  EXPECT_EQ(row->section, " S ");
  EXPECT_EQ(row->key, "");
  EXPECT_EQ(row->value, "");
}

}  // namespace
