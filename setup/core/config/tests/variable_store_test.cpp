/*
 * Tests VariableStore's %Name% expansion, its case-sensitive names and side-effect-free reads, the
 * two bounds that stop endless or growing references, and the first-character flag test and digit
 * reader behind GetBool and GetNumber. Each test builds its own store, so no state passes between
 * tests. Values are stored raw and expanded only when read.
 */
#include "core/config/variable_store.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes the text by value so that a test can compare the expanded copy inline.
std::string Expanded(const VariableStore& store, std::string text) {
  store.Expand(text);
  return text;
}

// Nested holds a reference to AppDir, so reading it takes two replacements. Empty shows that a
// reference to an empty value vanishes rather than staying.
VariableStore SampleStore() {
  VariableStore store;
  store.Set("SetupDir", "C:\\Setup");
  store.Set("AppDir", "C:\\Program Files\\Acme");
  store.Set("ProgramFiles", "C:\\Program Files");
  store.Set("Nested", "%AppDir%\\bin");
  store.Set("Empty", "");
  return store;
}

// Tracing the tricky cases: in "%%" the empty name is unknown, so the scan moves on one byte and
// finds no second pair. In "%%AppDir%" the second "%" opens the reference. In "%Nothing%AppDir%"
// Nothing is unknown, and its closing "%" opens %AppDir%. "%appdir%" stays because names are
// case-sensitive.
TEST(VariableStore, ExpandsReferencesAndLeavesEverythingElse) {
  const VariableStore store = SampleStore();
  const struct {
    const char* text;
    const char* expanded;
  } cases[] = {
      {"%SetupDir%\\data", "C:\\Setup\\data"},
      {"%Nested%\\x.exe", "C:\\Program Files\\Acme\\bin\\x.exe"},
      {"100%", "100%"},
      {"100%%", "100%%"},
      {"%%", "%%"},
      {"%%AppDir%", "%C:\\Program Files\\Acme"},
      {"%Nothing%AppDir%", "%NothingC:\\Program Files\\Acme"},
      {"%Never%", "%Never%"},
      {"%appdir%", "%appdir%"},
      {"a%Empty%b", "ab"},
      {"%AppDir%%SetupDir%", "C:\\Program Files\\AcmeC:\\Setup"},
      {"no references", "no references"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Expanded(store, c.text), c.expanded) << c.text;
}

// Set on an existing name replaces its value, so the two spellings remain exactly two entries.
TEST(VariableStore, NamesAreCaseSensitive) {
  VariableStore store;
  store.Set("AppDir", "one");
  store.Set("appdir", "two");
  EXPECT_EQ(store.Get("AppDir"), "one");
  EXPECT_EQ(store.Get("appdir"), "two");
  store.Set("AppDir", "three");
  EXPECT_EQ(store.Get("AppDir"), "three");
  EXPECT_EQ(store.All().size(), 2u);
}

// Reading is free of side effects, so that two threads may read at once:
// a missing name reads as nothing and stays missing, and a reference to it
// stays as written until the name is set.
TEST(VariableStore, ReadingAMissingNameCreatesNothing) {
  VariableStore store;
  // A reference to an unknown name stays as written.
  EXPECT_EQ(Expanded(store, "[%Later%]"), "[%Later%]");
  EXPECT_EQ(store.Get("Later"), "");
  EXPECT_EQ(store.Get("Later", false), "");
  EXPECT_FALSE(store.GetBool("Later"));
  EXPECT_EQ(store.GetNumber("Later", 10), 0u);
  EXPECT_FALSE(store.Has("Later"));
  EXPECT_TRUE(store.All().empty());
  EXPECT_EQ(Expanded(store, "[%Later%]"), "[%Later%]");
  // A name set to empty now exists, so the same reference expands to nothing.
  store.Set("Later", "");
  EXPECT_EQ(Expanded(store, "[%Later%]"), "[]");
}

// Get expands at read time, so a later change to OutputProgramGroup shows in AppSCFolder. Get with
// false and Find both return the stored raw text.
TEST(VariableStore, ValuesAreKeptRawAndExpandedWhenRead) {
  VariableStore store;
  store.Set("AppSCFolder", "C:\\Programs\\%OutputProgramGroup%");
  store.Set("OutputProgramGroup", "Acme");
  EXPECT_EQ(store.Get("AppSCFolder"), "C:\\Programs\\Acme");
  store.Set("OutputProgramGroup", "Other");
  EXPECT_EQ(store.Get("AppSCFolder"), "C:\\Programs\\Other");
  EXPECT_EQ(store.Get("AppSCFolder", false), "C:\\Programs\\%OutputProgramGroup%");
  EXPECT_EQ(*store.Find("AppSCFolder"), "C:\\Programs\\%OutputProgramGroup%");
}

// %Loop% is replaced by itself until the replacement count reaches kMaxReplacements; Expand then
// returns, so the later %AppDir% is never reached.
TEST(VariableStore, SelfReferenceStopsAtTheReplacementBound) {
  VariableStore store;
  store.Set("Loop", "%Loop%");
  store.Set("A", "%B%");
  store.Set("B", "%A%");
  store.Set("AppDir", "C:\\App");
  // The text after the endless reference is left as it stands.
  EXPECT_EQ(Expanded(store, "%Loop% then %AppDir%"), "%Loop% then %AppDir%");
  // Replacement 1 is AppDir. After that, even counts leave %B% and odd counts leave %A%, so the
  // stop at the thousandth leaves %B%.
  EXPECT_EQ(Expanded(store, "%AppDir% and %A% rest"), "C:\\App and %B% rest")
      << "the thousandth replacement turns A into a reference to B";
}

// Each replacement of %Grow% adds one "x" ahead of a fresh reference, so the replacement bound
// leaves kMaxReplacements x's. %Double% doubles the text on each step and hits the length bound
// first.
TEST(VariableStore, GrowingSelfReferenceStopsAtTheLengthBound) {
  VariableStore store;
  store.Set("Grow", "x%Grow%");
  store.Set("Double", "%Double%%Double%");
  std::string grown = "%Grow%!";
  store.Expand(grown);
  EXPECT_EQ(grown, std::string(VariableStore::kMaxReplacements, 'x') + "%Grow%!");

  std::string doubled = "%Double%";
  store.Expand(doubled);
  EXPECT_LE(doubled.size(), VariableStore::kMaxExpandedLength);
  EXPECT_EQ(doubled.find_first_not_of("%Double"), std::string::npos);

  // The value is kMaxExpandedLength - 2 long, and the "<" and ">" bring the text to exactly the
  // bound, which is allowed.
  store.Set("Fits", std::string(VariableStore::kMaxExpandedLength - 2, 'f'));
  std::string fits = "<%Fits%>";
  store.Expand(fits);
  EXPECT_EQ(fits.size(), VariableStore::kMaxExpandedLength);
  // Here the result would be kMaxExpandedLength + 1 long, so the reference is left unexpanded.
  store.Set("Big", std::string(VariableStore::kMaxExpandedLength - 1, 'b'));
  std::string big = "<%Big%>";
  store.Expand(big);
  EXPECT_TRUE(big == "<%Big%>") << "a value that does not fit stays a reference";
}

// Only the first character counts: Y, y or 1 is yes. A leading space, "true" and an empty or
// missing value are no.
TEST(VariableStore, BoolIsAFirstCharacterTest) {
  VariableStore store;
  const struct {
    const char* value;
    bool yes;
  } cases[] = {{"Yes", true}, {"yes", true}, {"Y", true}, {"y", true},     {"1", true},     {"10", true},
               {"No", false}, {"0", false},  {"", false}, {" yes", false}, {"true", false}, {"TRUE", false}};
  for (const auto& c : cases) {
    store.Set("V", c.value);
    EXPECT_EQ(store.GetBool("V"), c.yes) << '"' << c.value << '"';
  }
  store.Set("Ref", "%V%");
  store.Set("V", "yes");
  EXPECT_TRUE(store.GetBool("Ref")) << "the expanded value is tested";
  EXPECT_FALSE(store.GetBool("Missing"));
}

// ReadUnsigned skips leading blanks and accepts 0x or 0X only in base 16 and only when a hex digit
// follows. It stops at the first character that is not a digit of the base, and it saturates at
// 4294967295. A base outside 2..36 gives 0. "-5" gives 0 because '-' is not a digit. "zz" in base
// 36 is 35*36+35 = 1295.
TEST(VariableStore, NumbersReadTheLeadingDigitsOfTheBase) {
  const struct {
    const char* text;
    int base;
    std::uint32_t value;
  } cases[] = {
      {"1", 10, 1},
      {"01", 10, 1},
      {"1x", 10, 1},
      {"  42", 10, 42},
      {"\t7", 10, 7},
      {"", 10, 0},
      {"abc", 10, 0},
      {"-5", 10, 0},
      {"FF0000", 16, 0xFF0000},
      {"ff", 16, 0xFF},
      {"0x1A", 16, 0x1A},
      {"0XfF", 16, 0xFF},
      {"0x", 16, 0},
      {"0xg", 16, 0},
      {"12g", 16, 0x12},
      {"0x10", 10, 0},
      {"101", 2, 5},
      {"4294967295", 10, 4294967295u},
      {"4294967296", 10, 4294967295u},
      {"99999999999999999999", 10, 4294967295u},
      {"12", 0, 0},
      {"12", 37, 0},
      {"zz", 36, 35 * 36 + 35},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadUnsigned(c.text, c.base), c.value) << '"' << c.text << "\" base " << c.base;

  VariableStore store;
  store.Set("Color", "%Red%");
  store.Set("Red", "0000FF");
  // Color expands to Red's "0000FF" before it is read as hex, which gives 255.
  EXPECT_EQ(store.GetNumber("Color", 16), 0xFFu);
  EXPECT_EQ(store.GetNumber("Missing", 10), 0u);
}

}  // namespace
