/*
 * Tests the language-text helpers: splitting a comma-separated language list into entries by
 * index, replacing the first %1 placeholder in a message, and the table that maps language-file
 * keys to variables. The Entries helper asks for indices 0, 1, 2 and so on until LanguageListEntry
 * reports false. It also checks what that failing call leaves in the output string.
 */
#include "core/config/language_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Collects entries until the first failing index. name starts as a stale marker, so the check
// after the loop shows that the failing call overwrote it.
std::vector<std::string> Entries(const std::string& list) {
  std::vector<std::string> entries;
  std::string name = "<stale>";
  for (std::size_t i = 0; LanguageListEntry(list, i, name); ++i) entries.push_back(name);
  // Whatever the list holds, the call that fails past the last entry leaves "English" in name.
  EXPECT_EQ(name, "English") << "the entry after the last one";
  return entries;
}

using Names = std::vector<std::string>;

// A trailing comma adds no entry, so "English,German," gives two. An empty list or a lone comma
// still gives one empty entry. Blanks and quotes stay part of an entry exactly as written.
TEST(LanguageList, SplitsAtCommasWithoutTrimming) {
  const struct {
    const char* list;
    Names entries;
  } cases[] = {
      {"English,German,French", {"English", "German", "French"}},
      {"English,German,", {"English", "German"}},
      {"", {""}},
      {"German", {"German"}},
      {",", {""}},
      {",German", {"", "German"}},
      {"English,,German", {"English", "", "German"}},
      {"English,,", {"English", ""}},
      {" English , \"German\"", {" English ", " \"German\""}},
  };
  for (const auto& c : cases) EXPECT_EQ(Entries(c.list), c.entries) << '"' << c.list << '"';
}

// The 1500-character middle entry comes back cut to its first 1023 characters. The cut does not
// shift later entries: index 2 still finds "French".
TEST(LanguageList, EntriesAreCutAt1023Characters) {
  const std::string longName(1500, 'L');
  std::string name;
  ASSERT_TRUE(LanguageListEntry("English," + longName + ",French", 1, name));
  EXPECT_EQ(name, std::string(1023, 'L'));
  ASSERT_TRUE(LanguageListEntry("English," + longName + ",French", 2, name));
  EXPECT_EQ(name, "French");
}

// Only an exact "%1" is replaced, and only its first occurrence, so the second "%1" in "%1 and %1"
// survives. "%2" and a lone "%" stay as written. For "100%1" with argument "%1", the result still
// reads "100%1".
TEST(FormatText, ReplacesOnlyTheFirstPlaceholder) {
  const struct {
    const char* text;
    const char* argument;
    const char* result;
  } cases[] = {
      {"This setup does not run on %1.", "Windows 98", "This setup does not run on Windows 98."},
      {"%1 and %1", "Windows ME", "Windows ME and %1"},
      {"no placeholder", "x", "no placeholder"},
      {"%2 stays", "x", "%2 stays"},
      {"100%1", "%1", "100%1"},
      {"", "x", ""},
      {"%", "x", "%"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReplaceFirstPlaceholder(c.text, c.argument), c.result) << c.text;
}

// Every TextKey in every section must name a different variable, and the table holds 113 keys in
// all. StartEText2 is present, while TargetDirText6 is absent because there is no Static6 key to
// fill it.
TEST(LanguageSectionTable, EveryVariableIsFilledByOneKeyOnly) {
  std::set<std::string> variables;
  std::size_t keys = 0;
  for (const LanguageSectionKeys& section : LanguageSectionTable())
    for (const TextKey& key : section.keys) {
      EXPECT_TRUE(variables.insert(key.variable).second) << key.variable;
      ++keys;
    }
  EXPECT_EQ(keys, 113u);
  EXPECT_EQ(variables.count("StartEText2"), 1u);
  EXPECT_EQ(variables.count("TargetDirText6"), 0u) << "there is no key Static6";
}

}  // namespace
