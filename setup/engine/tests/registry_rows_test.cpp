/*
 * Tests for how the setup engine reads registry and file-type rows and turns their text into
 * registry data. A row is split at literal commas, and only then is each "&comma;" replaced by a
 * comma, so an escaped comma stays inside its field. RegistryRowProblem checks the parsed root and
 * record type, and ConvertRegistryValue picks the data format from the type text. ReadHexNumber
 * and ReadHexBytes read the data itself. FileTypeKeySteps expands one file-type row into the keys
 * to create, each with its default value and the subkeys it records.
 */
#include "engine/registry_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The match is exact: changing the case, adding a space, using the long hive name, an unlisted
// abbreviation or an empty string all give no hive.
TEST(RegistryRoot, OnlyTheFourExactUpperCaseNames) {
  EXPECT_EQ(RegistryHiveFromName("HKCR"), RegistryHive::ClassesRoot);
  EXPECT_EQ(RegistryHiveFromName("HKCU"), RegistryHive::CurrentUser);
  EXPECT_EQ(RegistryHiveFromName("HKLM"), RegistryHive::LocalMachine);
  EXPECT_EQ(RegistryHiveFromName("HKU"), RegistryHive::Users);
  for (const char* name : {"hklm", "Hklm", "HKLM ", " HKLM", "HKEY_LOCAL_MACHINE", "HKCC", ""})
    EXPECT_FALSE(RegistryHiveFromName(name).has_value()) << name;
}

// A key row has only three fields, so valueName stays empty, and such a row has no problem to
// report.
TEST(RegistryRow, KeyRowReadsTypeRootAndSubkey) {
  const RegistryRow row = ParseRegistryRow("key,HKCU,Software\\Demo");
  EXPECT_EQ(row.type, RegistryRecordType::Key);
  EXPECT_EQ(row.root, RegistryHive::CurrentUser);
  EXPECT_EQ(row.rootText, "HKCU");
  EXPECT_EQ(row.subkey, "Software\\Demo");
  EXPECT_EQ(row.valueName, "");
  EXPECT_FALSE(RegistryRowProblem(row).has_value());
}

// Fields after the sixth are ignored. Spaces around the data survive because no field is trimmed.
TEST(RegistryRow, ValueRowReadsAllSixFieldsWithEscapesReplacedAndNothingTrimmed) {
  const RegistryRow row = ParseRegistryRow("value,HKLM,Software\\A&comma;B,Na&comma;me,S, a&comma;b ,extra");
  EXPECT_EQ(row.type, RegistryRecordType::Value);
  EXPECT_EQ(row.root, RegistryHive::LocalMachine);
  EXPECT_EQ(row.subkey, "Software\\A,B");
  EXPECT_EQ(row.valueName, "Na,me");
  EXPECT_EQ(row.valueType, "S");
  EXPECT_EQ(row.data, " a,b ");
}

// The data is only the sixth field, so "a,b" unescaped keeps "a" and drops "b" with the extra
// fields.
TEST(RegistryRow, ALiteralCommaEndsTheData) { EXPECT_EQ(ParseRegistryRow("value,HKLM,K,N,S,a,b").data, "a"); }

// Only the exact text "(Default)" becomes the empty name passed to the registry, while valueName
// keeps what was written. Near misses, and a default-constructed row given any other name, pass
// their name through unchanged.
TEST(RegistryRow, DefaultValueNameMeansTheUnnamedValue) {
  const RegistryRow named = ParseRegistryRow("value,HKCR,.abc,(Default),S,x");
  EXPECT_TRUE(named.IsDefaultValue());
  EXPECT_EQ(named.ApiValueName(), "");
  EXPECT_EQ(named.valueName, "(Default)") << "recorded as written";
  for (const char* name : {"(default)", "Default", "(Default) ", ""}) {
    RegistryRow other;
    other.valueName = name;
    EXPECT_FALSE(other.IsDefaultValue()) << name;
    EXPECT_EQ(other.ApiValueName(), name);
  }
}

// The root is checked first, so "folder,hklm" reports the root and not the type. A row with fewer
// than two fields has empty root text. The record type is compared case-sensitively after escapes
// are replaced, which is why "k&comma;ey" is reported as "k,ey".
TEST(RegistryRow, BadRootIsReportedBeforeABadRecordType) {
  const struct {
    const char* row;
    const char* problem;  // nullptr: none
  } cases[] = {
      {"key,HKLM,Software\\Demo", nullptr},
      {"value,HKU,.DEFAULT\\Demo,N,S,x", nullptr},
      {"key,hklm,Software\\Demo", "Invalid major key:hklm"},
      {"folder,hklm,Software\\Demo", "Invalid major key:hklm"},
      {"key", "Invalid major key:"},
      {"", "Invalid major key:"},
      {"Key,HKLM,Software", "Invalid record type(need key or value):Key"},
      {"values,HKCU,Software", "Invalid record type(need key or value):values"},
      {",HKCU,Software", "Invalid record type(need key or value):"},
      {"k&comma;ey,HKCU,S", "Invalid record type(need key or value):k,ey"},
  };
  // A null expected problem means the row must pass with no problem at all.
  for (const auto& c : cases) {
    const auto problem = RegistryRowProblem(ParseRegistryRow(c.row));
    if (c.problem)
      EXPECT_EQ(problem, std::string(c.problem)) << c.row;
    else
      EXPECT_FALSE(problem.has_value()) << c.row;
  }
}

// Only the first letter of the type counts, in either case: S writes the text plus a terminating
// zero, D writes four little-endian bytes ("12345678" gives 0x78 0x56 0x34 0x12), and B writes one
// byte per token. Empty data wins over the type and writes an empty string, while an empty type
// writes nothing. A leading space makes the type unknown.
TEST(RegistryValue, ConvertsByTheFirstLetterOfTheTypeInEitherCase) {
  const struct {
    const char* type;
    const char* data;
    ValueConversion outcome;
    std::uint32_t regType;
    Bytes bytes;
  } cases[] = {
      {"S", "abc", ValueConversion::Write, kRegString, {'a', 'b', 'c', 0}},
      {"string", "a b", ValueConversion::Write, kRegString, {'a', ' ', 'b', 0}},
      {"D", "1f", ValueConversion::Write, kRegDword, {31, 0, 0, 0}},
      {"dword", "1f", ValueConversion::Write, kRegDword, {31, 0, 0, 0}},
      {"d", "12345678", ValueConversion::Write, kRegDword, {0x78, 0x56, 0x34, 0x12}},
      {"B", "01 02 ff", ValueConversion::Write, kRegBinary, {1, 2, 255}},
      {"binary", "7f", ValueConversion::Write, kRegBinary, {0x7f}},
      // Empty data is an empty string of any type, even an unknown one.
      {"D", "", ValueConversion::Write, kRegString, {}},
      {"B", "", ValueConversion::Write, kRegString, {}},
      {"x", "", ValueConversion::Write, kRegString, {}},
      // An empty type writes nothing, whatever the data.
      {"", "abc", ValueConversion::NothingToWrite, 0, {}},
      {"", "", ValueConversion::NothingToWrite, 0, {}},
      {"x", "1", ValueConversion::BadType, 0, {}},
      {" S", "1", ValueConversion::BadType, 0, {}},
      {"\xC4", "1", ValueConversion::BadType, 0, {}},
  };
  for (const auto& c : cases) {
    const RegistryValueData value = ConvertRegistryValue(c.type, c.data);
    // The label names both inputs so a failing case can be identified among the table rows.
    const std::string label = std::string("type '") + c.type + "' data '" + c.data + "'";
    EXPECT_EQ(value.outcome, c.outcome) << label;
    EXPECT_EQ(value.type, c.regType) << label;
    EXPECT_EQ(value.bytes, c.bytes) << label;
  }
}

// Leading whitespace, a sign and a 0x prefix are accepted, and reading stops at the first non-hex
// character. A prefix with no digits reads as 0. "-1" negates to 0xFFFFFFFF. Any magnitude above
// 32 bits, positive or negative, clamps to 0xFFFFFFFF.
TEST(RegistryValue, DoubleWordsReadLikeA32BitStrtoulInBase16) {
  const struct {
    const char* text;
    std::uint32_t value;
  } cases[] = {
      {"1f", 0x1f},
      {"1F", 0x1f},
      {"0x1f", 0x1f},
      {"0X1F", 0x1f},
      {"  \t1f", 0x1f},
      {"+1f", 0x1f},
      {"-1", 0xFFFFFFFFu},
      {"1fg2", 0x1f},
      {"g", 0},
      {"", 0},
      {"0x", 0},
      {"0xg", 0},
      {" ", 0},
      {"ffffffff", 0xFFFFFFFFu},
      {"0000000000000000ff", 0xff},
      // Beyond 32 bits: the largest value, never the bits that happen to
      // remain after a wrap.
      {"100000000", 0xFFFFFFFFu},
      {"123456789abcdef0123", 0xFFFFFFFFu},
      {"-100000000", 0xFFFFFFFFu},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadHexNumber(c.text), c.value) << '"' << c.text << '"';
}

// Tokens are separated by spaces, tabs, CR and LF only. Each token is read as one hex number and
// keeps its low eight bits, so "abc" gives 0xbc and "-1" gives 0xff. A token with no leading hex
// gives 0, and "01,02" is one token read up to the comma.
TEST(RegistryValue, BinaryTokensBecomeOneByteEach) {
  const struct {
    const char* text;
    Bytes bytes;
  } cases[] = {
      {"01 02 ff", {1, 2, 255}},
      {"01\t02\r\n03", {1, 2, 3}},
      {"  01   02  ", {1, 2}},
      {" \t\r\n", {}},
      // Odd lengths: one digit is one byte; three digits keep the low two.
      {"f", {0x0f}},
      {"abc", {0xbc}},
      {"1ff", {0xff}},
      // Bad hex reads as far as it is hex, or as 0.
      {"zz 01", {0, 1}},
      {"1z", {1}},
      {"0x10 0x", {0x10, 0}},
      // However long, a token keeps the low eight bits of its value.
      {"123456789abcdef01", {0x01}},
      {"-1", {0xff}},
      // A comma is no separator.
      {"01,02", {1}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadHexBytes(c.text), c.bytes) << '"' << c.text << '"';
}

// The fields are, in order, extension, type name, description, open command, icon file and icon
// index. Quotes in the command are kept as written.
TEST(FileTypeRow, ReadsSixFieldsWithEscapesReplaced) {
  const FileTypeRow row =
      ParseFileTypeRow(".pxr,Pixora.Picture,Pixora picture,\"C:\\App\\pixora.exe\" \"%1\",C:\\App\\pixora.exe,0");
  EXPECT_EQ(row.extension, ".pxr");
  EXPECT_EQ(row.typeName, "Pixora.Picture");
  EXPECT_EQ(row.description, "Pixora picture");
  EXPECT_EQ(row.openCommand, "\"C:\\App\\pixora.exe\" \"%1\"");
  EXPECT_EQ(row.iconFile, "C:\\App\\pixora.exe");
  EXPECT_EQ(row.iconIndex, "0");
  EXPECT_EQ(ParseFileTypeRow(".a,T,Pictures&comma; scanned").description, "Pictures, scanned");
}

// Flattens every step's recorded subkeys in step order, so a test can compare the whole list at
// once.
std::vector<std::string> Recorded(const std::vector<FileTypeKeyStep>& steps) {
  std::vector<std::string> all;
  for (const FileTypeKeyStep& step : steps)
    all.insert(all.end(), step.recordedSubkeys.begin(), step.recordedSubkeys.end());
  return all;
}

// The extension's default value names the type, the type's default value is the description, the
// command key holds the open command, and DefaultIcon holds "file,index". In the recorded list the
// intermediate shell keys appear once each, and the command key's path appears twice.
TEST(FileTypeRow, WithAnIconMakesFourKeysAndRecordsSeven) {
  const auto steps = FileTypeKeySteps(ParseFileTypeRow(".abc,Abc.File,Abc file,open.exe %1,icons.dll,3"));
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[0].subkey, ".abc");
  EXPECT_EQ(steps[0].defaultValue, "Abc.File");
  EXPECT_EQ(steps[1].subkey, "Abc.File");
  EXPECT_EQ(steps[1].defaultValue, "Abc file");
  EXPECT_EQ(steps[2].subkey, "Abc.File\\shell\\open\\command");
  EXPECT_EQ(steps[2].defaultValue, "open.exe %1");
  EXPECT_EQ(steps[3].subkey, "Abc.File\\DefaultIcon");
  EXPECT_EQ(steps[3].defaultValue, "icons.dll,3");
  EXPECT_EQ(Recorded(steps), (std::vector<std::string>{".abc", "Abc.File", "Abc.File\\shell", "Abc.File\\shell\\open",
                                                       "Abc.File\\shell\\open\\command",
                                                       "Abc.File\\shell\\open\\command", "Abc.File\\DefaultIcon"}));
}

// An empty icon file drops the DefaultIcon key even when an index such as 7 is given.
TEST(FileTypeRow, WithoutAnIconFileThereIsNoDefaultIconKey) {
  for (const char* row : {".abc,Abc.File,Abc file,open.exe", ".abc,Abc.File,Abc file,open.exe,,7"}) {
    const auto steps = FileTypeKeySteps(ParseFileTypeRow(row));
    EXPECT_EQ(steps.size(), 3u) << row;
    EXPECT_EQ(Recorded(steps).size(), 6u) << row;
  }
}

// With no index field, the icon value is the file name alone, with no comma added.
TEST(FileTypeRow, AnIconWithoutIndexHasNoComma) {
  const auto steps = FileTypeKeySteps(ParseFileTypeRow(".abc,Abc.File,d,c,icons.dll"));
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[3].defaultValue, "icons.dll");
}

}  // namespace
