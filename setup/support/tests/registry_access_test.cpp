/*
 * Exercises the registry helpers against the live registry of the user running the tests. Values
 * are named either by one path, whose last backslash separates key from value name, or by two-part
 * forms that build that path per root. The fixture gives each test its own key and writes or reads
 * values with the plain Win32 calls, so the type and bytes the helpers store are checked directly.
 * Unknown roots, over-long paths and unconvertible types must fail and leave output arguments as
 * they were.
 */
#include "support/registry_access.h"

#include <windows.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Each test works below its own key in HKEY_CURRENT_USER\Software (and, for
// the classes root, its own key in HKEY_CLASSES_ROOT) and deletes it after.
class RegistryAccessTest : public ::testing::Test {
protected:
  // The process id and the test name keep concurrent runs and separate tests off each other's
  // keys; base is that key below Software, and classesKey sits at the top of the classes root,
  // which has no Software level.
  void SetUp() override {
    unique = "PixoraTests\\" + std::to_string(::GetCurrentProcessId()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    base = "Software\\" + unique;
    classesKey = "PixoraTests." + std::to_string(::GetCurrentProcessId());
  }
  // SHDeleteKeyA removes a key with all its subkeys, and here it takes the whole PixoraTests
  // parent, not only this test's key.
  void TearDown() override {
    ::SHDeleteKeyA(HKEY_CURRENT_USER, "Software\\PixoraTests");
    ::SHDeleteKeyA(HKEY_CLASSES_ROOT, classesKey.c_str());
  }

  // Writes a value of any type directly, bypassing the class under test.
  void Store(const std::string& name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    // RegCreateKeyExA opens the key when it exists and creates it, with any missing parents,
    // otherwise; a failed ASSERT returns from Store only, not from the test.
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, base.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(::RegSetValueExA(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    ::RegCloseKey(key);
  }
  // The type and bytes of a value as the registry holds it.
  std::pair<DWORD, std::string> Stored(const std::string& name) {
    // A value larger than 1024 bytes fails the query and is reported like a missing one, as
    // REG_NONE with no bytes.
    char data[1024] = {};
    DWORD size = sizeof data, type = REG_NONE;
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, base.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {REG_NONE, ""};
    const LONG result = ::RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    ::RegCloseKey(key);
    if (result != ERROR_SUCCESS) return {REG_NONE, ""};
    // size is what the registry reports, so a string's terminating NUL stays in the bytes; that is
    // why expected strings carry explicit lengths, e.g. 10 for the nine characters of C:\Pixora.
    return {type, std::string(data, size)};
  }
  std::string Path(const std::string& name) const { return base + "\\" + name; }

  std::string unique, base, classesKey;
};

TEST_F(RegistryAccessTest, SetValueTextCreatesTheKeyAndWritesAStringWithItsNul) {
  const std::string path = base + "\\Deep\\Er\\Name";
  ASSERT_FALSE(RegistryAccess::HasKey(RootUser, path));
  EXPECT_TRUE(RegistryAccess::SetValueText(RootUser, path, "C:\\Pixora"));
  EXPECT_TRUE(RegistryAccess::HasKey(RootUser, path));
  std::string text;
  EXPECT_TRUE(RegistryAccess::GetValueText(RootUser, path, text));
  EXPECT_EQ(text, "C:\\Pixora");
  // Stored reads below base, so base is moved to the key the deep path created.
  base += "\\Deep\\Er";
  EXPECT_EQ(Stored("Name"), std::make_pair(DWORD{REG_SZ}, std::string("C:\\Pixora", 10)));
  EXPECT_TRUE(RegistryAccess::SetValueText(RootUser, path, "again")) << "into the existing key";
  // Five characters plus the NUL make 6 bytes, and the shorter value replaced the longer one
  // completely.
  EXPECT_EQ(Stored("Name").second, std::string("again", 6));
}

TEST_F(RegistryAccessTest, NumbersAreStoredAsDecimalText) {
  EXPECT_TRUE(RegistryAccess::SetValueNumber(RootUser, Path("Count"), -5));
  // A number is stored as REG_SZ text: "-5" and its NUL are 3 bytes.
  EXPECT_EQ(Stored("Count"), std::make_pair(DWORD{REG_SZ}, std::string("-5", 3)));
  std::int32_t number = 0;
  EXPECT_TRUE(RegistryAccess::GetValueNumber(RootUser, Path("Count"), number));
  EXPECT_EQ(number, -5);
}

TEST_F(RegistryAccessTest, GetValueTextConvertsByType) {
  // All ones in a double word must read back as "-1", so the double word is taken as a signed
  // 32-bit number.
  const DWORD dword300 = 300, dwordAllOnes = 0xFFFFFFFF;
  const char expand[] = "%TEMP%\\x";
  const char multi[] = "a\0b\0";
  const unsigned char binary[] = {1, 2, 3};
  Store("Dword", REG_DWORD, &dword300, sizeof dword300);
  Store("Negative", REG_DWORD, &dwordAllOnes, sizeof dwordAllOnes);
  Store("Expand", REG_EXPAND_SZ, expand, sizeof expand);
  Store("Multi", REG_MULTI_SZ, multi, sizeof multi);
  Store("Binary", REG_BINARY, binary, sizeof binary);
  // Stored with a size of 3 and no terminating NUL; reading must still give exactly "abc".
  Store("NoNul", REG_SZ, "abc", 3);

  // On a failed conversion the text receives a message instead of staying as it was, unlike the
  // unreadable values of the next test.
  const struct {
    const char* name;
    bool result;
    const char* text;
  } cases[] = {
      {"Dword", true, "300"}, {"Negative", true, "-1"},         {"Expand", true, "%TEMP%\\x"},
      {"NoNul", true, "abc"}, {"Binary", false, "Binary data"}, {"Multi", false, "Can't convert to string"},
  };
  for (const auto& c : cases) {
    std::string text = "untouched";
    EXPECT_EQ(RegistryAccess::GetValueText(RootUser, Path(c.name), text), c.result) << c.name;
    EXPECT_EQ(text, c.text) << c.name;
  }
  // A double word is read as a number directly, while a failing read leaves the number at its
  // earlier 7.
  std::int32_t number = 7;
  EXPECT_TRUE(RegistryAccess::GetValueNumber(RootUser, Path("Dword"), number));
  EXPECT_EQ(number, 300);
  number = 7;
  EXPECT_FALSE(RegistryAccess::GetValueNumber(RootUser, Path("Binary"), number));
  EXPECT_EQ(number, 7);
}

TEST_F(RegistryAccessTest, UnreadableValuesLeaveTheTextUntouched) {
  // 259 characters plus the NUL make 260 bytes, the most a text value may take; one character more
  // must fail.
  const std::string fits(259, 'f');     // 260 bytes with its NUL
  const std::string tooLong(260, 't');  // 261 bytes
  ASSERT_TRUE(RegistryAccess::SetValueText(RootUser, Path("Fits"), fits));
  ASSERT_TRUE(RegistryAccess::SetValueText(RootUser, Path("TooLong"), tooLong));
  std::string text;
  EXPECT_TRUE(RegistryAccess::GetValueText(RootUser, Path("Fits"), text));
  EXPECT_EQ(text, fits);
  // A value that is too long, a missing value and a missing key all fail the same way, with the
  // text untouched.
  for (const std::string& path : {Path("TooLong"), Path("Missing"), base + "\\NoKey\\Name"}) {
    text = "untouched";
    EXPECT_FALSE(RegistryAccess::GetValueText(RootUser, path, text)) << path;
    EXPECT_EQ(text, "untouched") << path;
  }
}

TEST_F(RegistryAccessTest, HasKeyLooksAtTheKeyPartOnly) {
  ASSERT_TRUE(RegistryAccess::SetValueText(RootUser, base + "\\A\\B\\Other", "x"));
  // HasKey splits at the last backslash and opens only the key A\B, so the value C need not exist.
  EXPECT_TRUE(RegistryAccess::HasKey(RootUser, base + "\\A\\B\\C")) << "value C need not exist";
  EXPECT_FALSE(RegistryAccess::HasKey(RootUser, base + "\\A\\B\\C\\D"));
  // With no backslash the key part is empty, so the root itself is opened and found.
  EXPECT_TRUE(RegistryAccess::HasKey(RootUser, "NameInRoot")) << "no backslash: the root itself";
}

TEST_F(RegistryAccessTest, BinaryValuesRoundTripWhenTheBufferFits) {
  const unsigned char bytes[] = {0, 0xFF, 0x10, 0x7F};
  ASSERT_TRUE(RegistryAccess::SetValueBinary(RootUser, Path("Blob"), bytes, sizeof bytes));
  EXPECT_EQ(Stored("Blob"), std::make_pair(DWORD{REG_BINARY}, std::string("\0\xFF\x10\x7F", 4)));
  unsigned char read[4] = {};
  EXPECT_TRUE(RegistryAccess::GetValueBinary(RootUser, Path("Blob"), read, sizeof read));
  EXPECT_EQ(std::memcmp(read, bytes, sizeof bytes), 0);
  unsigned char small[2] = {};
  // Two bytes of room for a four-byte value: the read fails rather than cutting the value short.
  EXPECT_FALSE(RegistryAccess::GetValueBinary(RootUser, Path("Blob"), small, sizeof small));
}

TEST_F(RegistryAccessTest, UnknownRootCodesFailWithoutTouchingTheRegistry) {
  // 0 and 4 lie outside the roots the helpers know, so every form, single-path and two-part alike,
  // must return false.
  for (int code : {0, 4}) {
    const auto root = static_cast<RegistryRoot>(code);
    std::string text = "untouched";
    std::int32_t number = 7;
    char buffer[4] = {};
    EXPECT_FALSE(RegistryAccess::SetValueText(root, Path("V"), "x"));
    EXPECT_FALSE(RegistryAccess::SetValueNumber(root, Path("V"), 1));
    EXPECT_FALSE(RegistryAccess::SetValueBinary(root, Path("V"), buffer, 4));
    EXPECT_FALSE(RegistryAccess::HasKey(root, "Software\\Microsoft"));
    EXPECT_FALSE(RegistryAccess::GetValueText(root, "Software\\Microsoft\\X", text));
    EXPECT_FALSE(RegistryAccess::GetValueNumber(root, "Software\\Microsoft\\X", number));
    EXPECT_FALSE(RegistryAccess::GetValueBinary(root, "Software\\Microsoft\\X", buffer, 4));
    EXPECT_FALSE(RegistryAccess::SetValueText(root, unique, "V", "x"));
    EXPECT_EQ(text, "untouched");
    EXPECT_EQ(number, 7);
  }
  // Had any call reached the user root, base\V would now exist.
  EXPECT_FALSE(RegistryAccess::HasKey(RootUser, Path("V"))) << "no key was made under any root";
}

TEST_F(RegistryAccessTest, TwoPartFormsBuildTheirPathPerRoot) {
  // For the user root the two-part form puts "Software\" in front, so (unique, "Lang") lands at
  // base\Lang, where the single-path read below finds it.
  EXPECT_TRUE(RegistryAccess::SetValueText(RootUser, unique, "Lang", "English"));
  EXPECT_TRUE(RegistryAccess::SetValueNumber(RootUser, unique, "Count", 12));
  std::string text;
  EXPECT_TRUE(RegistryAccess::GetValueText(RootUser, Path("Lang"), text));
  EXPECT_EQ(text, "English");
  std::int32_t number = 0;
  EXPECT_TRUE(RegistryAccess::GetValueNumber(RootUser, unique, "Count", number));
  EXPECT_EQ(number, 12);
  // The two-part HasKey checks only the key unique; the value "Anything" need not exist.
  EXPECT_TRUE(RegistryAccess::HasKey(RootUser, unique, "Anything"));

  const unsigned char bytes[] = {9, 8};
  unsigned char read[2] = {};
  EXPECT_TRUE(RegistryAccess::SetValueBinary(RootUser, unique, "Blob", bytes, sizeof bytes));
  EXPECT_TRUE(RegistryAccess::GetValueBinary(RootUser, unique, "Blob", read, sizeof read));
  EXPECT_EQ(read[0], 9);
  EXPECT_FALSE(RegistryAccess::SetValueBinary(RootMachine, unique, "Blob", bytes, sizeof bytes))
      << "binary two-part forms are for the user root only";
  EXPECT_FALSE(RegistryAccess::GetValueBinary(RootClasses, classesKey, "Blob", read, sizeof read));

  // The classes root takes the key as it is, without "Software\".
  EXPECT_TRUE(RegistryAccess::SetValueText(RootClasses, classesKey, "", "Pixora picture"));
  // An empty value name gives a path that ends in a backslash, which names the key's default
  // value.
  EXPECT_TRUE(RegistryAccess::GetValueText(RootClasses, classesKey + "\\", text));
  EXPECT_EQ(text, "Pixora picture");
}

TEST_F(RegistryAccessTest, MachineFormReadsTheProgramFilesFolder) {
  std::string text;
  // The machine form prefixes "Software\", giving Software\Microsoft\Windows\CurrentVersion, and
  // expects the standard folder of the test machine.
  EXPECT_TRUE(RegistryAccess::GetValueText(RootMachine, "Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir", text));
  EXPECT_EQ(text, "C:\\Program Files");
}

TEST_F(RegistryAccessTest, PathsLongerThan259CharactersAreRefused) {
  // 260 - base.size() name characters, plus base and one backslash, make 261.
  const std::string longName(260 - base.size(), 'n');
  const std::string longPath = Path(longName);  // 261 characters
  ASSERT_EQ(longPath.size(), 261u);
  std::string text = "untouched";
  EXPECT_FALSE(RegistryAccess::SetValueText(RootUser, longPath, "x"));
  EXPECT_FALSE(RegistryAccess::GetValueText(RootUser, longPath, text));
  EXPECT_FALSE(RegistryAccess::HasKey(RootUser, longPath));
  EXPECT_EQ(text, "untouched");
  // Two parts that fit alone but not once "Software\" is put in front.
  const std::string keyPart = unique + "\\" + std::string(255 - unique.size() - 1 - 9, 'k');
  EXPECT_FALSE(RegistryAccess::SetValueText(RootUser, keyPart, "Name", "x"));
  // base is the parent of keyPart, so its absence shows that the refused call created nothing at
  // all.
  EXPECT_FALSE(RegistryAccess::HasKey(RootUser, base)) << "nothing was created";
}

}  // namespace
