// The record of registry values as they were before an installation: what
// it keeps, how an earlier installation's record wins, and that its text
// reads back exactly, scrambled or not, damaged lines passed over.
#include "engine/earlier_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/uninstall_log_format.h"

namespace {

EarlierValue Held(const char* root, const char* key, const char* name, std::uint32_t type, std::string data) {
  EarlierValue value;
  value.root = root;
  value.key = key;
  value.name = name;
  value.existed = true;
  value.type = type;
  value.data = std::move(data);
  return value;
}

EarlierValue Missing(const char* root, const char* key, const char* name) {
  EarlierValue value;
  value.root = root;
  value.key = key;
  value.name = name;
  return value;
}

void ExpectSame(const EarlierValue& actual, const EarlierValue& expected) {
  EXPECT_EQ(actual.root, expected.root);
  EXPECT_EQ(actual.key, expected.key);
  EXPECT_EQ(actual.name, expected.name);
  EXPECT_EQ(actual.existed, expected.existed);
  EXPECT_EQ(actual.type, expected.type);
  EXPECT_EQ(actual.data, expected.data);
}

TEST(EarlierValues, TextReadsBackEveryKindOfValueExactly) {
  const std::vector<EarlierValue> values = {
      Held("HKCR", ".txt", "(Default)", 1, std::string("txtfile\0", 8)),
      Held("HKCR", "txtfile\\shell\\open\\command", "(Default)", 2, std::string("%SystemRoot%\\notepad.exe %1\0", 28)),
      Held("HKLM", "Software\\Demo", "Count", 4, std::string("\x1f\x00\x00\x00", 4)),
      Held("HKCU", "Software\\A,B", "name, with commas", 3, std::string("\x00\xff\r\n,&comma;", 12)),
      Held("HKU", ".DEFAULT\\Demo", "Empty", 1, std::string()),
      Missing("HKCU", "Software\\Demo", "NewValue"),
  };
  EarlierValues record;
  for (const EarlierValue& value : values) ASSERT_TRUE(record.Add(value));

  const std::string text = record.Text();
  EXPECT_EQ(text.rfind("[EARLIERVALUES]\r\n", 0), 0u);
  EXPECT_NE(text.find("HKCR,.txt,(Default),1,74787466696c6500\r\n"), std::string::npos);
  EXPECT_NE(text.find("HKCU,Software\\Demo,NewValue\r\n"), std::string::npos);

  std::string scrambled = text;
  ASSERT_TRUE(uninstall_log_format::ScrambleLog(scrambled));
  for (const std::string& bytes : {text, scrambled}) {
    const std::optional<EarlierValues> read = ReadEarlierValues(bytes);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->Entries().size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) ExpectSame(read->Entries()[i], values[i]);
  }
}

TEST(EarlierValues, TheFirstStateOfAValueCountsWithoutRegardToCase) {
  EarlierValues record;
  EXPECT_TRUE(record.Add(Held("HKCR", ".txt", "(Default)", 1, "txtfile")));
  // Written a second time in the same run: the value now holds this run's
  // text, which is not what was there before.
  EXPECT_FALSE(record.Add(Held("HKCR", ".TXT", "(default)", 1, "Demo.Document")));
  // Another root or another name is another value.
  EXPECT_TRUE(record.Add(Held("HKCU", ".txt", "(Default)", 1, "mine")));
  EXPECT_TRUE(record.Add(Missing("HKCR", ".txt", "Content Type")));
  ASSERT_EQ(record.Entries().size(), 3u);
  const EarlierValue* found = record.Find("HKCR", ".Txt", "(DEFAULT)");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->data, "txtfile");
  EXPECT_EQ(record.Find("HKLM", ".txt", "(Default)"), nullptr);
}

TEST(EarlierValues, NamesWithControlCharactersAreNotKept) {
  EarlierValues record;
  EXPECT_FALSE(record.Add(Missing("HKCU", "Software\\Demo", "line\r\nbreak")));
  EXPECT_FALSE(record.Add(Missing("HKCU", "Soft\tware", "x")));
  EXPECT_TRUE(record.Empty());
}

TEST(EarlierValues, AnEarlierInstallationsRecordWinsForValuesBothName) {
  // First installation: .txt pointed at txtfile; its own setting was new.
  EarlierValues first;
  first.Add(Held("HKCR", ".txt", "(Default)", 1, "txtfile"));
  first.Add(Missing("HKCU", "Software\\Demo", "Mode"));
  // Second installation into the same folder sees what the first wrote,
  // and a value only it touches.
  EarlierValues second;
  second.Add(Held("HKCR", ".txt", "(Default)", 1, "Demo.Document"));
  second.Add(Held("HKCU", "software\\demo", "mode", 4, std::string("\x01\x00\x00\x00", 4)));
  second.Add(Held("HKCU", "Software\\Other", "Colour", 1, "blue"));
  second.KeepEarlier(first);

  ASSERT_EQ(second.Entries().size(), 3u);
  ExpectSame(second.Entries()[0], Held("HKCR", ".txt", "(Default)", 1, "txtfile"));
  ExpectSame(second.Entries()[1], Missing("HKCU", "Software\\Demo", "Mode"));
  ExpectSame(second.Entries()[2], Held("HKCU", "Software\\Other", "Colour", 1, "blue"));
}

TEST(EarlierValues, DamagedLinesArePassedOverAndTheOthersKept) {
  const std::string text =
      "[EARLIERVALUES]\r\n"
      "HKCR,.txt,(Default),1,7478\r\n"            // kept
      "HKXX,Software\\Demo,Bad root\r\n"          // unknown root
      "HKCU,,NoKey\r\n"                           // empty key
      "HKCU,\\Software,Rooted\r\n"                // the root itself
      "HKCU,Software\\Demo,\r\n"                  // no value name
      "HKCU,Software\\Demo\r\n"                   // too few fields
      "HKCU,Software\\Demo,A,1\r\n"               // four fields
      "HKCU,Software\\Demo,B,x,00\r\n"            // type not a number
      "HKCU,Software\\Demo,C,1,0g\r\n"            // not hexadecimal
      "HKCU,Software\\Demo,D,1,123\r\n"           // odd number of digits
      "HKCU,Software\\Demo,E,99999999999,00\r\n"  // type out of range
      "\r\n"
      "HKLM,Software\\Demo,Last";  // no line end after the last line
  const std::optional<EarlierValues> read = ReadEarlierValues(text);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->Entries().size(), 2u);
  ExpectSame(read->Entries()[0], Held("HKCR", ".txt", "(Default)", 1, "tx"));
  ExpectSame(read->Entries()[1], Missing("HKLM", "Software\\Demo", "Last"));
}

TEST(EarlierValues, BytesWithoutTheHeaderAreNoRecord) {
  for (const std::string& bytes : {std::string(), std::string("[COMMON]\r\nApplication_Name=Demo\r\n"),
                                   std::string("HKCR,.txt,(Default)\r\n"), std::string("\xfe\x01\x02", 3)})
    EXPECT_FALSE(ReadEarlierValues(bytes)) << bytes;
  EXPECT_TRUE(ReadEarlierValues("[EARLIERVALUES]"));
}

}  // namespace
