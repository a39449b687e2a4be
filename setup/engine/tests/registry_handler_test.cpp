// Registry and file-type rows carried out against the real registry: every
// key and value is read back through the registry API, every recorded entry
// and error line is checked. Each test works below keys of its own and
// deletes them when it ends.
#include "engine/registry_handler.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <shlwapi.h>

#include <cstdint>
#include <string>
#include <vector>

#include "scratch_folder.h"

namespace {

namespace fmt = uninstall_log_format;

// found stays false when the key or the value is missing.
struct StoredValue {
  bool found = false;
  DWORD type = 0;
  std::vector<std::uint8_t> bytes;
};

// Queries first for the size and then for the data, and shrinks bytes to the size the second call
// reports. An empty name reads the key's default value.
StoredValue ReadValue(HKEY root, const std::string& subkey, const std::string& name) {
  StoredValue value;
  HKEY key = nullptr;
  if (::RegOpenKeyExA(root, subkey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return value;
  DWORD size = 0;
  const char* valueName = name.empty() ? nullptr : name.c_str();
  if (::RegQueryValueExA(key, valueName, nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
    value.bytes.resize(size);
    value.found = ::RegQueryValueExA(key, valueName, nullptr, &value.type, value.bytes.data(), &size) == ERROR_SUCCESS;
    value.bytes.resize(size);
  }
  ::RegCloseKey(key);
  return value;
}

// REG_SZ data as stored includes the terminating zero.
std::vector<std::uint8_t> TextBytes(const std::string& text) {
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

// A name no other test program or earlier run uses.
std::string UniqueName(const char* stem) {
  // Process id and millisecond tick count keep names apart between runs and between test programs
  // running at once.
  return std::string(stem) + std::to_string(::GetCurrentProcessId()) + "_" + std::to_string(::GetTickCount());
}

class RegistryHandlerTest : public ::testing::Test {
protected:
  void TearDown() override {
    // SHDeleteKeyA removes each key together with all its subkeys. A listed key that was never
    // made simply fails to delete.
    for (const auto& [root, subkey] : made_) ::SHDeleteKeyA(root, subkey.c_str());
  }

  // A key below `root` that the test owns and removes afterwards.
  std::string OwnKey(HKEY root, const std::string& parent) {
    // The key is listed before any row makes it, so it is removed even if the test stops part-way.
    const std::string subkey = parent + UniqueName("PixoraRecordTest");
    made_.emplace_back(root, subkey);
    return subkey;
  }

  const std::vector<std::string>& Recorded(fmt::Section section) const { return log_.Entries(section); }
  std::vector<std::string> RecordedKeys() const { return Recorded(fmt::Section::RegEntry); }
  std::vector<std::string> RecordedValues() const { return Recorded(fmt::Section::RegValues); }

  // log_, errors_ and registry_ are built in this order, each from the one before.
  UninstallLog log_ = UninstallLog::Recording({"C:\\App", "Product", {}, std::nullopt});
  ErrorLog errors_{log_, "C:\\App"};
  RegistryHandler registry_{log_, errors_};
  // Root and subkey pairs that TearDown deletes.
  std::vector<std::pair<HKEY, std::string>> made_;
};

TEST_F(RegistryHandlerTest, KeyRowsInEachRootCreateAndRecordTheKeyWithTheRootAsWritten) {
  struct Root {
    const char* name;
    HKEY key;
    const char* parent;
  };
  // Parents where a test may create keys; HKCR keys sit directly below the root.
  const Root roots[] = {{"HKCR", HKEY_CLASSES_ROOT, ""},
                        {"HKCU", HKEY_CURRENT_USER, "Software\\"},
                        {"HKLM", HKEY_LOCAL_MACHINE, "SOFTWARE\\"},
                        {"HKU", HKEY_USERS, ".DEFAULT\\Software\\"}};
  std::vector<std::string> expected;
  for (const Root& root : roots) {
    SCOPED_TRACE(root.name);
    // One row makes two levels. Only the row's full key is recorded, with its root written in
    // short form.
    const std::string subkey = OwnKey(root.key, root.parent) + "\\Deeper";
    registry_.ApplyRow(std::string("key,") + root.name + "," + subkey);
    EXPECT_TRUE(KeyExists(root.key, subkey));
    expected.push_back(std::string(root.name) + "," + subkey);
  }
  EXPECT_EQ(RecordedKeys(), expected);
  EXPECT_EQ(errors_.Messages(), std::vector<std::string>{});
}

TEST_F(RegistryHandlerTest, ExistingKeyIsRecordedOnlyInRegistrationMode) {
  const std::string subkey = OwnKey(HKEY_CURRENT_USER, "Software\\");
  const std::string row = "key,HKCU," + subkey;
  registry_.ApplyRow(row);
  // The repeated row finds the key already there, so nothing new is recorded.
  registry_.ApplyRow(row);
  EXPECT_EQ(RecordedKeys(), std::vector<std::string>{"HKCU," + subkey});

  // kRecordAllKeys records the existing key; back in kRecordNewKeys, the fourth row adds nothing.
  registry_.SetRecordingMode(RegistryHandler::kRecordAllKeys);
  registry_.ApplyRow(row);
  registry_.SetRecordingMode(RegistryHandler::kRecordNewKeys);
  registry_.ApplyRow(row);
  EXPECT_EQ(RecordedKeys(), (std::vector<std::string>{"HKCU," + subkey, "HKCU," + subkey}));
}

TEST_F(RegistryHandlerTest, ValueRowsStoreTheirTypeAndDataAndAreRecorded) {
  const std::string subkey = OwnKey(HKEY_CURRENT_USER, "Software\\");
  registry_.ApplyRow("key,HKCU," + subkey);
  struct Case {
    const char* name;  // as written in the row
    const char* type;
    const char* data;
    const char* storedName;
    DWORD storedType;
    std::vector<std::uint8_t> storedBytes;
  };
  // Type letters ignore case and accept full names. D data is hex: "1f" and "0x1F" give 31, and
  // "12345678" gives 0x12345678 stored low byte first. "zz" gives 0. Binary data is one byte per
  // blank-separated token, so "1ff" gives 0xff. "&comma;" becomes a comma. "(Default)" writes the
  // unnamed value. Empty data makes an empty REG_SZ whatever the type.
  const Case cases[] = {
      {"Count", "D", "1f", "Count", REG_DWORD, {31, 0, 0, 0}},
      {"Words", "dword", "0x1F", "Words", REG_DWORD, {31, 0, 0, 0}},
      {"Large", "d", "12345678", "Large", REG_DWORD, {0x78, 0x56, 0x34, 0x12}},
      {"NoDigits", "D", "zz", "NoDigits", REG_DWORD, {0, 0, 0, 0}},
      {"Bytes", "B", "01 02 ff", "Bytes", REG_BINARY, {1, 2, 255}},
      {"Spread", "binary", "a\tb\r\n1ff", "Spread", REG_BINARY, {0x0a, 0x0b, 0xff}},
      {"Text", "S", "a&comma;b", "Text", REG_SZ, TextBytes("a,b")},
      {"(Default)", "string", "the default", "", REG_SZ, TextBytes("the default")},
      {"EmptyData", "D", "", "EmptyData", REG_SZ, {}},
  };
  std::vector<std::string> expectedRecords = {};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    registry_.ApplyRow("value,HKCU," + subkey + "," + c.name + "," + c.type + "," + c.data);
    const StoredValue stored = ReadValue(HKEY_CURRENT_USER, subkey, c.storedName);
    ASSERT_TRUE(stored.found);
    EXPECT_EQ(stored.type, c.storedType);
    EXPECT_EQ(stored.bytes, c.storedBytes);
    // Values are recorded under the name as written, "(Default)" included.
    expectedRecords.push_back("HKCU," + subkey + "," + c.name);
  }
  EXPECT_EQ(RecordedValues(), expectedRecords);
  EXPECT_EQ(errors_.Messages(), std::vector<std::string>{});
}

TEST_F(RegistryHandlerTest, ValueInLocalMachineAsInTheScriptExample) {
  const std::string subkey = OwnKey(HKEY_LOCAL_MACHINE, "Software\\");
  registry_.ApplyRow("key,HKLM," + subkey);
  registry_.ApplyRow("value,HKLM," + subkey + ",Count,D,1f");
  const StoredValue stored = ReadValue(HKEY_LOCAL_MACHINE, subkey, "Count");
  // Hex 1f is stored as 31 in four little-endian bytes.
  EXPECT_EQ(stored.type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(stored.bytes, (std::vector<std::uint8_t>{31, 0, 0, 0}));
  EXPECT_EQ(RecordedValues(), std::vector<std::string>{"HKLM," + subkey + ",Count"});
}

TEST_F(RegistryHandlerTest, EmptyTypeWritesNothingButIsRecorded) {
  const std::string subkey = OwnKey(HKEY_CURRENT_USER, "Software\\");
  registry_.ApplyRow("key,HKCU," + subkey);
  // An empty type field writes no value, yet the row is still recorded.
  registry_.ApplyRow("value,HKCU," + subkey + ",Untyped,,data");
  EXPECT_FALSE(ReadValue(HKEY_CURRENT_USER, subkey, "Untyped").found);
  EXPECT_EQ(RecordedValues(), std::vector<std::string>{"HKCU," + subkey + ",Untyped"});
  EXPECT_EQ(errors_.Messages(), std::vector<std::string>{});
}

TEST_F(RegistryHandlerTest, LiteralCommaEndsTheDataField) {
  const std::string subkey = OwnKey(HKEY_CURRENT_USER, "Software\\");
  registry_.ApplyRow("key,HKCU," + subkey);
  // The data field ends at the first literal comma, so only "a" is written.
  registry_.ApplyRow("value,HKCU," + subkey + ",Cut,S,a,b");
  EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, subkey, "Cut").bytes, TextBytes("a"));
}

TEST_F(RegistryHandlerTest, RowsThatCannotBeCarriedOutLeaveOneErrorLineEach) {
  const std::string subkey = OwnKey(HKEY_CURRENT_USER, "Software\\");
  registry_.ApplyRow("key,HKCU," + subkey);
  const std::string missing = subkey + "\\Missing";
  // No component of a key name may be longer than 255 characters.
  const std::string overlong = subkey + "\\" + std::string(300, 'k');
  // Roots are case-sensitive and only the short forms count. The root is checked before the row
  // type, so "keys,HKEY_LOCAL_MACHINE" fails on its root and "keys,HKCU" on its type. An empty row
  // fails on an empty root. A value row does not create a missing key.
  const std::vector<std::string> rows = {
      "key,hklm,SOFTWARE\\Demo",
      "keys,HKEY_LOCAL_MACHINE,SOFTWARE\\Demo",
      "keys,HKCU,SOFTWARE\\Demo",
      "",
      "value,HKCU," + subkey + ",Count,x,1f",
      "value,HKCU," + missing + ",Count,D,1f",
      "key,HKCU," + overlong,
  };
  for (const std::string& row : rows) registry_.ApplyRow(row);
  const std::vector<std::string> expected = {
      "Invalid major key:hklm",
      "Invalid major key:HKEY_LOCAL_MACHINE",
      "Invalid record type(need key or value):keys",
      "Invalid major key:",
      "Cannot create value:key='" + subkey + "' value name='Count' value type='x' value='1f'",
      "Cannot create value:key='" + missing + "' value name='Count' value type='D' value='1f'",
      "Cannot create key:" + overlong,
  };
  EXPECT_EQ(errors_.Messages(), expected);
  // The row with type x stored nothing.
  EXPECT_FALSE(ReadValue(HKEY_CURRENT_USER, subkey, "Count").found);
  // The value row for the missing key did not create it.
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, missing));
  // Only the first key row made something.
  EXPECT_EQ(RecordedKeys(), std::vector<std::string>{"HKCU," + subkey});
  EXPECT_EQ(RecordedValues(), std::vector<std::string>{});
}

// Each value a row writes is kept as it was before the first write; a row
// that writes nothing but is recorded keeps it too (the uninstaller acts on
// every recorded value); a row that fails keeps nothing.
TEST_F(RegistryHandlerTest, ValueRowsKeepWhatEachValueHeldBeforeTheFirstWrite) {
  const std::string subkey = OwnKey(HKEY_CURRENT_USER, "Software\\");
  registry_.ApplyRow("key,HKCU," + subkey);
  HKEY key = nullptr;
  ASSERT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, subkey.c_str(), 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
  const DWORD five = 5;
  ::RegSetValueExA(key, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&five), sizeof five);
  // Count and Kept exist before any row, so their first write must keep these contents.
  const BYTE bytes[] = {0, 0xff, 7};
  ::RegSetValueExA(key, "Kept", 0, REG_BINARY, bytes, sizeof bytes);
  ::RegCloseKey(key);

  // The second Count row is a repeat, Kept has an empty type, and Bad fails. So four values are
  // kept: Count, New, Kept and (Default).
  for (const std::string& row : {"value,HKCU," + subkey + ",Count,D,1f", "value,HKCU," + subkey + ",Count,D,20",
                                 "value,HKCU," + subkey + ",New,S,x", "value,HKCU," + subkey + ",Kept,,",
                                 "value,HKCU," + subkey + ",Bad,x,1", "value,HKCU," + subkey + ",(Default),S,d"})
    registry_.ApplyRow(row);
  // The second Count row's data is what stays in the key.
  EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, subkey, "Count").bytes, (std::vector<std::uint8_t>{0x20, 0, 0, 0}));

  const std::vector<EarlierValue>& earlier = log_.EarlierValueRecord().Entries();
  ASSERT_EQ(earlier.size(), 4u);
  EXPECT_EQ(earlier[0].name, "Count");
  EXPECT_TRUE(earlier[0].existed);
  EXPECT_EQ(earlier[0].type, static_cast<std::uint32_t>(REG_DWORD));
  // Earlier data holds the raw bytes; the length is given because the bytes include zeros.
  EXPECT_EQ(earlier[0].data, std::string("\x05\x00\x00\x00", 4));
  EXPECT_EQ(earlier[1].name, "New");
  EXPECT_FALSE(earlier[1].existed);
  EXPECT_EQ(earlier[2].name, "Kept");
  EXPECT_TRUE(earlier[2].existed);
  EXPECT_EQ(earlier[2].type, static_cast<std::uint32_t>(REG_BINARY));
  EXPECT_EQ(earlier[2].data, std::string("\x00\xff\x07", 3));
  EXPECT_EQ(earlier[3].name, "(Default)");
  EXPECT_FALSE(earlier[3].existed);
  for (const EarlierValue& value : earlier) {
    EXPECT_EQ(value.root, "HKCU");
    EXPECT_EQ(value.key, subkey);
  }
}

// Unique extension and type names, both listed for deletion from HKCR. The file-type handler
// writes through registry_, so its keys and values reach the same log.
class FileTypeHandlerTest : public RegistryHandlerTest {
protected:
  void SetUp() override {
    extension_ = "." + UniqueName("pxr");
    typeName_ = UniqueName("PixoraRecordTest.Document");
    made_.emplace_back(HKEY_CLASSES_ROOT, extension_);
    made_.emplace_back(HKEY_CLASSES_ROOT, typeName_);
  }
  // Returns a key's default string without its terminating zero, or "<missing>" when it is absent
  // or empty. It also expects the type to be REG_SZ.
  std::string Text(const std::string& subkey) const {
    const StoredValue value = ReadValue(HKEY_CLASSES_ROOT, subkey, "");
    EXPECT_EQ(value.type, static_cast<DWORD>(REG_SZ)) << subkey;
    return value.found && !value.bytes.empty() ? std::string(value.bytes.begin(), value.bytes.end() - 1) : "<missing>";
  }

  // Creates the key and any missing parents, and writes the text with its terminating zero.
  void SetDefault(const std::string& subkey, const std::string& text) {
    HKEY key = nullptr;
    ASSERT_EQ(
        ::RegCreateKeyExA(HKEY_CLASSES_ROOT, subkey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    ::RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>(text.size() + 1));
    ::RegCloseKey(key);
  }

  std::string extension_;
  std::string typeName_;
  FileTypeHandler fileTypes_{registry_};
};

// Fields: extension, type name, description, open command, icon file, icon index. The icon is
// stored as "file,index", and "&comma;" becomes a comma. The command key appears twice among the
// seven records.
TEST_F(FileTypeHandlerTest, RowWithIconMakesFourKeysAndRecordsSeven) {
  fileTypes_.ApplyRow(extension_ + "," + typeName_ + ",Pixora picture&comma; covered," +
                      "\"C:\\Program Files\\Pixora\\pixora.exe\" \"%1\",C:\\Pixora\\pixora.exe,2");
  EXPECT_EQ(Text(extension_), typeName_);
  EXPECT_EQ(Text(typeName_), "Pixora picture, covered");
  EXPECT_EQ(Text(typeName_ + "\\shell\\open\\command"), "\"C:\\Program Files\\Pixora\\pixora.exe\" \"%1\"");
  EXPECT_EQ(Text(typeName_ + "\\DefaultIcon"), "C:\\Pixora\\pixora.exe,2");
  const std::string type = "HKCR," + typeName_;
  EXPECT_EQ(RecordedKeys(), (std::vector<std::string>{"HKCR," + extension_, type, type + "\\shell",
                                                      type + "\\shell\\open", type + "\\shell\\open\\command",
                                                      type + "\\shell\\open\\command", type + "\\DefaultIcon"}));
  EXPECT_EQ(errors_.Messages(), std::vector<std::string>{});
}

TEST_F(FileTypeHandlerTest, RowWithoutIconMakesNoDefaultIconAndRecordsSix) {
  // A row with no icon fields makes no DefaultIcon key, and six keys are recorded.
  fileTypes_.ApplyRow(extension_ + "," + typeName_ + ",Plain,notepad.exe %1");
  EXPECT_EQ(Text(typeName_ + "\\shell\\open\\command"), "notepad.exe %1");
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, typeName_ + "\\DefaultIcon"));
  EXPECT_EQ(RecordedKeys().size(), 6u);
}

// Keys that were there before the row belong to whoever made them: the
// second row finds every key of the first and records none of them again.
TEST_F(FileTypeHandlerTest, IconWithoutIndexAndKeysThatExistAlreadyAreNotRecordedAgain) {
  // An empty icon index leaves DefaultIcon holding the file alone, with no comma.
  const std::string row = extension_ + "," + typeName_ + ",Doc,open.exe,C:\\icons.dll,";
  fileTypes_.ApplyRow(row);
  EXPECT_EQ(Text(typeName_ + "\\DefaultIcon"), "C:\\icons.dll");
  EXPECT_EQ(RecordedKeys().size(), 7u);
  fileTypes_.ApplyRow(row);
  EXPECT_EQ(RecordedKeys().size(), 7u);
  // The default values were not there before the first row; the second
  // row's writes do not change that.
  const EarlierValues& earlier = log_.EarlierValueRecord();
  ASSERT_EQ(earlier.Entries().size(), 4u);
  // The four default values are on the extension, the type, the command and DefaultIcon.
  for (const EarlierValue& value : earlier.Entries()) EXPECT_FALSE(value.existed) << value.key;
}

// A file type over an extension and a type that exist (as .txt and
// txtfile do): only the key the row makes is recorded, and the default
// values it writes over are kept as they were, type and bytes, so that
// the uninstaller can put them back.
TEST_F(FileTypeHandlerTest, OverExistingKeysOnlyNewKeysAreRecordedAndEarlierDefaultsKept) {
  // SetDefault also makes the type, shell and open keys, so after these two calls only DefaultIcon
  // is missing.
  SetDefault(extension_, "OldType");
  SetDefault(typeName_ + "\\shell\\open\\command", "old.exe \"%1\"");
  fileTypes_.ApplyRow(extension_ + "," + typeName_ + ",New description,new.exe %1,C:\\new.ico,1");
  EXPECT_EQ(Text(extension_), typeName_);
  EXPECT_EQ(Text(typeName_ + "\\shell\\open\\command"), "new.exe %1");
  EXPECT_EQ(RecordedKeys(), std::vector<std::string>{"HKCR," + typeName_ + "\\DefaultIcon"});

  const EarlierValues& earlier = log_.EarlierValueRecord();
  ASSERT_EQ(earlier.Entries().size(), 4u);
  const struct {
    std::string key;
    bool existed;
    std::string data;
  } expected[] = {
      {extension_, true, std::string("OldType", 8)},
      {typeName_, false, ""},
      {typeName_ + "\\shell\\open\\command", true, std::string("old.exe \"%1\"", 13)},
      {typeName_ + "\\DefaultIcon", false, ""},
  };
  for (std::size_t i = 0; i < 4; ++i) {
    const EarlierValue& value = earlier.Entries()[i];
    EXPECT_EQ(value.root, "HKCR");
    EXPECT_EQ(value.key, expected[i].key);
    EXPECT_EQ(value.name, "(Default)");
    EXPECT_EQ(value.existed, expected[i].existed) << value.key;
    EXPECT_EQ(value.data, expected[i].data) << value.key;
    if (value.existed) {
      EXPECT_EQ(value.type, static_cast<std::uint32_t>(REG_SZ));
    }
  }
}

TEST_F(FileTypeHandlerTest, KeyThatCannotBeMadeEndsTheRowSilentlyKeepingWhatWasRecorded) {
  // A type name with an overlong component: the extension key is made and
  // recorded, the type's keys cannot be.
  const std::string badType = typeName_ + "\\" + std::string(300, 't');
  // The extension key is written with the bad type name. When the type key cannot be made, the row
  // stops without an error line.
  fileTypes_.ApplyRow(extension_ + "," + badType + ",Doc,open.exe");
  EXPECT_EQ(Text(extension_), badType);
  EXPECT_EQ(RecordedKeys(), std::vector<std::string>{"HKCR," + extension_});
  EXPECT_EQ(errors_.Messages(), std::vector<std::string>{});
}

TEST_F(FileTypeHandlerTest, EmptyExtensionOrTypeNameNeverTouchesTheRootItself) {
  // The root's own default value, compared after both rows.
  const StoredValue rootBefore = ReadValue(HKEY_CLASSES_ROOT, "", "");
  // An empty extension ends the row before anything is made or recorded.
  fileTypes_.ApplyRow("," + typeName_ + ",Doc,open.exe");
  EXPECT_EQ(RecordedKeys(), std::vector<std::string>{});
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, typeName_));
  // The extension is made; the empty type name ends the row there.
  fileTypes_.ApplyRow(extension_ + ",,Doc,open.exe");
  // The empty type name is written as the extension's default, then the row ends.
  EXPECT_EQ(Text(extension_), "");
  EXPECT_EQ(RecordedKeys(), std::vector<std::string>{"HKCR," + extension_});
  const StoredValue rootAfter = ReadValue(HKEY_CLASSES_ROOT, "", "");
  EXPECT_EQ(rootAfter.found, rootBefore.found);
  EXPECT_EQ(rootAfter.bytes, rootBefore.bytes);
  EXPECT_EQ(errors_.Messages(), std::vector<std::string>{});
}

}  // namespace
