/*
 * Checks the mapping of four short root names to the predefined registry handles, with every other
 * spelling refused. It also checks the shared-file counts kept as double words under the machine's
 * shared-DLL key, which are written, read back and removed through SharedFileCounts.
 */
#include "support/registry_keys.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HiveKey, EachRootNameLeadsToItsPredefinedKey) {
  const struct {
    const char* name;
    HKEY key;
  } cases[] = {
      {"HKCR", HKEY_CLASSES_ROOT},
      {"HKCU", HKEY_CURRENT_USER},
      {"HKLM", HKEY_LOCAL_MACHINE},
      {"HKU", HKEY_USERS},
  };
  for (const auto& c : cases) {
    // Names must match exactly: a lowercase form, the long form, another root name and the empty
    // string all give nothing.
    const std::optional<RegistryHive> hive = RegistryHiveFromName(c.name);
    ASSERT_TRUE(hive.has_value()) << c.name;
    EXPECT_EQ(HiveKey(*hive), c.key) << c.name;
  }
  for (const char* other : {"hklm", "HKEY_LOCAL_MACHINE", "HKCC", ""})
    EXPECT_FALSE(RegistryHiveFromName(other).has_value()) << other;
}

// Each test counts a made-up path of its own and removes it afterwards.
class SharedFileCountsTest : public testing::Test {
protected:
  void SetUp() override {
    // path_ is only a value name; no file is ever made, and the process id and test name keep each
    // test's value apart.
    path_ = "C:\\PixoraTests\\" + std::to_string(::GetCurrentProcessId()) + "\\" +
            testing::UnitTest::GetInstance()->current_test_info()->name() + ".dll";
    HKEY key = nullptr;
    // The key exists on every installed system; a fresh test prefix may lack it.
    ASSERT_EQ(::RegCreateKeyExA(HKEY_LOCAL_MACHINE, std::string(kSharedDllsKeyPath).c_str(), 0, nullptr, 0,
                                KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // key_ stays open through the test, and TearDown deletes only this test's value before closing
    // it.
    key_ = key;
  }
  void TearDown() override {
    ::RegDeleteValueA(key_, path_.c_str());
    ::RegCloseKey(key_);
  }
  void Store(DWORD type, const void* data, DWORD size) {
    ASSERT_EQ(::RegSetValueExA(key_, path_.c_str(), 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
  }

  std::string path_;
  HKEY key_ = nullptr;
};

TEST_F(SharedFileCountsTest, WrittenCountsReadBackAsStoredAndForgottenOnesAreGone) {
  EXPECT_EQ(SharedFileCounts::Read(path_), std::nullopt);
  // The values run up to 0x7FFFFFFF and 0xFFFFFFFF, so a count must travel as an unsigned 32-bit
  // number with no sign change; each write replaces the last.
  for (std::uint32_t count : {1u, 7u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    ASSERT_TRUE(SharedFileCounts::Write(path_, count));
    EXPECT_EQ(SharedFileCounts::Read(path_), std::optional<std::uint32_t>(count));
  }
  // Stored as a double word, as every other program that keeps these counts expects.
  DWORD type = REG_NONE, value = 0, size = sizeof value;
  ASSERT_EQ(::RegQueryValueExA(key_, path_.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  // The loop's last write was 0xFFFFFFFF.
  EXPECT_EQ(value, 0xFFFFFFFFu);
  SharedFileCounts::Forget(path_);
  EXPECT_EQ(SharedFileCounts::Read(path_), std::nullopt);
}

TEST_F(SharedFileCountsTest, AValueThatIsNoDoubleWordIsNoCount) {
  const char text[] = "3";
  // A REG_SZ "3", and then a REG_DWORD of only two bytes, must both read as no count.
  Store(REG_SZ, text, sizeof text);
  EXPECT_EQ(SharedFileCounts::Read(path_), std::nullopt);
  const unsigned char shortValue[2] = {3, 0};
  Store(REG_DWORD, shortValue, sizeof shortValue);
  EXPECT_EQ(SharedFileCounts::Read(path_), std::nullopt);
}

}  // namespace
