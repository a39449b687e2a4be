/*
 * Tests of the helpers that ask the running system: WindowsVersion, FileVersionInfo, SystemLibrary
 * and FreeDiskSpaceKB. Their answers are checked against direct Win32 calls and against fixture
 * libraries in the test program's folder. The version_fixture.dll test also checks an environment
 * variable that the library sets when it is loaded, to show that reading a version resource did
 * not load the library. Files that must exist, or must be absent, are written into a
 * ScratchFolder.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "scratch_folder.h"
#include "support/file_version_info.h"
#include "support/free_disk_space.h"
#include "support/system_folders.h"
#include "support/system_library.h"
#include "support/windows_version.h"

namespace {

// The path of this test program; the zeroed buffer makes a failed call give an empty string.
std::string ProgramPath() {
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, path, sizeof path);
  return path;
}

// Compares every byte with a value-initialized record.
bool IsAllZero(const VS_FIXEDFILEINFO& fixed) {
  static const VS_FIXEDFILEINFO zero{};
  return std::memcmp(&fixed, &zero, sizeof zero) == 0;
}

TEST(WindowsVersion, AnswersForTheRunningSystem) {
  const WindowsVersion version;
  // The extended query filled the larger OSVERSIONINFOEXA record.
  EXPECT_TRUE(version.IsExtended());
  EXPECT_EQ(version.Info().dwOSVersionInfoSize, sizeof(OSVERSIONINFOEXA));
  // Wine reports an NT system (Windows 7 by default) to a program without a
  // manifest; whatever it reports, exactly one family must hold.
  EXPECT_NE(version.IsNT(), version.Is9x());
  // Version() must carry the same numbers as the raw Info().
  EXPECT_EQ(version.Version().major, version.Info().dwMajorVersion);
  EXPECT_EQ(version.Version().minor, version.Info().dwMinorVersion);
  EXPECT_EQ(version.Version().platform, version.Info().dwPlatformId);
  EXPECT_EQ(version.IsWindowsXP(), IsWindowsXP(version.Version()));
}

TEST(FileVersionInfo, ReadsTheFixedRecordAndTranslationOfALibrary) {
  const FileVersionInfo info(TestProgramFolder() + "\\version_fixture.dll");
  ASSERT_TRUE(info.IsValid());
  EXPECT_EQ(info.Fixed().dwSignature, 0xFEEF04BDu);
  // Each version is split into a high (MS) and a low (LS) 32-bit half with two 16-bit parts each,
  // so 0x00010002 holds 1 and 2.
  EXPECT_EQ(info.FileVersionMS(), 0x00010002u);
  EXPECT_EQ(info.FileVersionLS(), 0x00030004u);
  EXPECT_EQ(info.ProductVersionMS(), 0x00050006u);
  EXPECT_EQ(info.ProductVersionLS(), 0x00070008u);
  // Translation keeps the language in the low word and the code page in the high word: 0x04B00409
  // gives 0x0409 and 0x04B0 = 1200.
  EXPECT_EQ(info.Translation(), 0x04B00409u);
  EXPECT_EQ(info.Language(), 0x0409);
  EXPECT_EQ(info.CodePage(), 1200);
  char marker[4] = {};
  // A result of 0 means the variable was never set.
  EXPECT_EQ(::GetEnvironmentVariableA("PIXORA_VERSION_FIXTURE_RAN", marker, sizeof marker), 0u)
      << "the library's code must not run";
  EXPECT_EQ(::GetModuleHandleA("version_fixture.dll"), nullptr) << "nor may it stay loaded";
}

TEST(FileVersionInfo, MissingTranslationFallsBackToCodePage1252) {
  const FileVersionInfo info(TestProgramFolder() + "\\version_fixture_no_translation.dll");
  ASSERT_TRUE(info.IsValid());
  EXPECT_EQ(info.FileVersionMS(), 0x00030000u);
  EXPECT_EQ(info.FileVersionLS(), 0x00000001u);
  // With no translation entry the language is 0 and the code page is 1252, the same pair as
  // MAKELONG(0, 1252) that invalid files give.
  EXPECT_EQ(info.Language(), 0);
  EXPECT_EQ(info.CodePage(), 1252);
}

TEST(FileVersionInfo, FilesWithoutVersionAreInvalidWithAZeroRecord) {
  ScratchFolder folder;
  // The paths are a text file, an executable without a version resource, a file that does not
  // exist, and a path longer than MAX_PATH (300 'x' characters).
  const std::string paths[] = {
      folder.WriteFile("readme.txt", "This is a text file, not a program.\r\n"),
      ProgramPath(),  // a program without version resource
      folder.Child("missing.dll"),
      TestProgramFolder() + "\\" + std::string(300, 'x') + ".dll",
  };
  for (const std::string& path : paths) {
    const FileVersionInfo info(path);
    EXPECT_FALSE(info.IsValid()) << path;
    EXPECT_TRUE(IsAllZero(info.Fixed())) << path;
    EXPECT_EQ(info.Translation(), MAKELONG(0, 1252)) << path;
  }
}

// A library the programs do not import comes from the system folder by its
// full path, whatever lies in the current folder.
TEST(SystemLibrary, LoadsTheSystemFoldersCopyAndFindsItsExports) {
  const SystemLibrary version("version.dll");
  ASSERT_TRUE(version.IsLoaded());
  char loaded[MAX_PATH] = {};
  ASSERT_NE(::GetModuleFileNameA(version.Get(), loaded, MAX_PATH), 0u);
  // The module's full path is compared, ignoring case, with the copy in the system folder.
  EXPECT_EQ(_stricmp(loaded, SystemFolderFile("version.dll").c_str()), 0) << loaded;
  EXPECT_NE(version.Find<FARPROC>("GetFileVersionInfoSizeA"), nullptr);
  EXPECT_EQ(version.Find<FARPROC>("NoSuchExport"), nullptr);
}

TEST(SystemLibrary, ALibraryTheSystemFolderLacksIsNotLoadedFromElsewhere) {
  ScratchFolder scratch;
  // A file of that name in the current folder is never taken instead.
  scratch.WriteFile("pixora-no-such-library.dll", "not a library");
  // The current folder is changed for the constructor only and restored before any assertion, so a
  // failing check cannot leave it changed for later tests.
  char previous[MAX_PATH] = {};
  ::GetCurrentDirectoryA(MAX_PATH, previous);
  ::SetCurrentDirectoryA(scratch.Path().c_str());
  const SystemLibrary missing("pixora-no-such-library.dll");
  ::SetCurrentDirectoryA(previous);
  EXPECT_FALSE(missing.IsLoaded());
  EXPECT_EQ(missing.Find<FARPROC>("Anything"), nullptr);
}

TEST(FreeDiskSpaceKB, AnyPathOnADiskGivesThatDisksSpace) {
  const std::uint32_t root = FreeDiskSpaceKB("C:\\");
  // Both paths are on drive C, so both calls should give nearly the same number.
  const std::uint32_t below = FreeDiskSpaceKB("C:\\Program Files\\App");
  EXPECT_GT(root, 0u);
  // Other programs may write between the two calls; allow them 64 MB.
  EXPECT_LT(root > below ? root - below : below - root, 64u * 1024u);

  ULARGE_INTEGER available{}, total{}, free{};
  ASSERT_TRUE(::GetDiskFreeSpaceExA("C:\\", &available, &total, &free));
  // The bytes available to the caller, shifted right by 10, give kilobytes; the limit 64 × 1024 is
  // 64 MB in KB.
  const std::uint64_t expected = available.QuadPart >> 10;
  EXPECT_LT(expected > root ? expected - root : root - expected, 64u * 1024u);
}

TEST(FreeDiskSpaceKB, UnknownDiskGivesZero) {
  // Bit 0 stands for A, so the first letter from Q to Y whose bit is clear is a drive that does
  // not exist.
  const DWORD drives = ::GetLogicalDrives();
  char letter = 0;
  for (char c = 'Q'; c <= 'Y' && !letter; ++c)
    if (!(drives & (1u << (c - 'A')))) letter = c;
  ASSERT_NE(letter, 0) << "no unused drive letter";
  EXPECT_EQ(FreeDiskSpaceKB(std::string(1, letter) + ":\\Program Files"), 0u);
}

}  // namespace
