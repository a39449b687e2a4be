/*
 * Checks IsFileInUse and FilesInUse against real handles held on files in a scratch folder. A file
 * counts as in use when another open handle would make removing it fail. The parameterized cases
 * open the file with different share modes and compare the answer both with the expected one and
 * with what DeleteFileA meets. Other tests check that the look leaves write time, size and
 * attributes unchanged, including a read-only flag, and that a missing file or a folder counts as
 * free.
 */
#include "support/files_in_use.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "scratch_folder.h"
#include "support/win_handles.h"

namespace {

// The name becomes the test's suffix, access and share are passed to CreateFileA, and inUse is the
// expected answer while that handle is open.
struct Holder {
  const char* name;
  DWORD access;
  DWORD share;
  bool inUse;
};

// Another handle on the file, the way a running program would hold it. In
// use means: a removal or a replacement would fail now.
class FilesInUseByHandle : public testing::TestWithParam<Holder> {};

TEST_P(FilesInUseByHandle, FoundWithoutChangingTheFile) {
  ScratchFolder folder;
  const std::string path = folder.WriteFile("held.dat", "the contents");
  WIN32_FILE_ATTRIBUTE_DATA before{};
  ASSERT_TRUE(::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &before));
  {
    // The handle stays open only inside this block, so the check and the delete attempt both run
    // while it is held.
    const UniqueHandle held(
        ::CreateFileA(path.c_str(), GetParam().access, GetParam().share, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held.IsValid());
    EXPECT_EQ(IsFileInUse(path), GetParam().inUse);
    WIN32_FILE_ATTRIBUTE_DATA after{};
    ASSERT_TRUE(::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &after));
    EXPECT_EQ(::CompareFileTime(&before.ftLastWriteTime, &after.ftLastWriteTime), 0);
    EXPECT_EQ(after.nFileSizeLow, before.nFileSizeLow);
    EXPECT_EQ(after.dwFileAttributes, before.dwFileAttributes);
    // The answer agrees with what a removal meets.
    EXPECT_EQ(::DeleteFileA(path.c_str()) == FALSE, GetParam().inUse);
  }
  // A held file stayed, and the check left its contents alone (a free one
  // was deleted above).
  if (GetParam().inUse) {
    // A free file was deleted by the DeleteFileA call above, so only a held one can be read back.
    EXPECT_EQ(ReadFileBytes(path), "the contents");
  }
}

// Only the holder that also shares delete leaves the file free. Full read and write sharing
// without FILE_SHARE_DELETE still makes it in use.
INSTANTIATE_TEST_SUITE_P(Holders, FilesInUseByHandle,
                         testing::Values(Holder{"read_shared_with_none", GENERIC_READ, 0, true},
                                         Holder{"read_shared_for_reading", GENERIC_READ, FILE_SHARE_READ, true},
                                         Holder{"written_shared_for_reading_and_writing", GENERIC_WRITE,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE, true},
                                         Holder{"read_shared_with_all", GENERIC_READ,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, false}),
                         [](const testing::TestParamInfo<Holder>& param) { return std::string(param.param.name); });

TEST(FilesInUse, AFileNobodyHoldsIsFree) {
  ScratchFolder folder;
  const std::string path = folder.WriteFile("free.dat", "x");
  EXPECT_FALSE(IsFileInUse(path));
  // A missing file and a folder both report false rather than in use.
  EXPECT_FALSE(IsFileInUse(folder.Child("missing.dat")));
  EXPECT_FALSE(IsFileInUse(folder.Path())) << "a folder";
}

TEST(FilesInUse, AReadOnlyFileIsInUseOnlyWhileHeld) {
  ScratchFolder folder;
  const std::string path = folder.WriteFile("readonly.dat", "x");
  ASSERT_TRUE(::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  ASSERT_NE(attributes & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_FALSE(IsFileInUse(path));
  {
    const UniqueHandle held(
        ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held.IsValid());
    EXPECT_TRUE(IsFileInUse(path));
  }
  // Comparing the whole attribute value, not only the read-only bit, shows the check left the
  // flags exactly as it found them.
  EXPECT_EQ(::GetFileAttributesA(path.c_str()), attributes) << "the check must not clear the flag";
  ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A library a program has loaded is held the way a running program's own
// file is.
TEST(FilesInUse, ALoadedLibraryIsInUse) {
  ScratchFolder folder;
  const std::string copy = folder.Child("loaded.dll");
  // A private copy is loaded, so after FreeLibrary nothing else is holding that file.
  ASSERT_TRUE(::CopyFileA((TestProgramFolder() + "\\version_fixture.dll").c_str(), copy.c_str(), FALSE));
  EXPECT_FALSE(IsFileInUse(copy));
  const HMODULE loaded = ::LoadLibraryA(copy.c_str());
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(IsFileInUse(copy));
  ::FreeLibrary(loaded);
  // Once the library is freed, the same path is free again.
  EXPECT_FALSE(IsFileInUse(copy));
}

TEST(FilesInUse, OnlyTheHeldOnesAreListedInTheirOrder) {
  ScratchFolder folder;
  const std::string a = folder.WriteFile("a.dat", "a");
  const std::string b = folder.WriteFile("b.dat", "b");
  const std::string c = folder.WriteFile("c.dat", "c");
  const UniqueHandle holdC(::CreateFileA(c.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  const UniqueHandle holdA(::CreateFileA(a.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  // c is opened before a, yet the result follows the order of the input list. The unheld b and the
  // missing gone.dat are left out.
  EXPECT_EQ(FilesInUse({a, b, c, folder.Child("gone.dat")}), (std::vector<std::string>{a, c}));
}

}  // namespace
