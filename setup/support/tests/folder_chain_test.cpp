/*
 * Runs CreateFolderChain against a real scratch folder. It creates each missing folder along a
 * path and returns true only when it had to create the last one. A folder that already exists, a
 * file in the way, a path without a root, or a path too long as a whole all give false.
 */
#include "support/folder_chain.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "scratch_folder.h"

namespace {

TEST(CreateFolderChain, CreatesEveryMissingFolderDownToTheLast) {
  ScratchFolder folder;
  const std::string target = folder.Child("A\\B\\C");
  EXPECT_TRUE(CreateFolderChain(target));
  EXPECT_TRUE(FolderExists(folder.Child("A")));
  EXPECT_TRUE(FolderExists(folder.Child("A\\B")));
  EXPECT_TRUE(FolderExists(target));
  EXPECT_TRUE(CreateFolderChain(folder.Child("A\\D"))) << "below an existing parent";
  // The same call a second time finds every folder present and returns false.
  EXPECT_FALSE(CreateFolderChain(target)) << "an existing folder is not created again";
}

TEST(CreateFolderChain, TrailingBackslashIsIgnored) {
  ScratchFolder folder;
  EXPECT_TRUE(CreateFolderChain(folder.Child("X\\Y\\")));
  EXPECT_TRUE(FolderExists(folder.Child("X\\Y")));
  // With and without the trailing backslash, the path names the same folder, which now exists.
  EXPECT_FALSE(CreateFolderChain(folder.Child("X\\Y\\")));
}

TEST(CreateFolderChain, FailsWhenAFileIsInTheWay) {
  ScratchFolder folder;
  folder.WriteFile("file", "x");
  EXPECT_FALSE(CreateFolderChain(folder.Child("file\\sub")));
}

TEST(CreateFolderChain, PathsWithoutRootOrTooLongAreRefused) {
  ScratchFolder folder;
  EXPECT_FALSE(CreateFolderChain(""));
  EXPECT_FALSE(CreateFolderChain("\\\\server"));
  // Too long as a whole, though its first folder would fit.
  const std::string first = folder.Child("first");
  const std::string tooLong = first + "\\" + std::string(300, 'x');
  EXPECT_FALSE(CreateFolderChain(tooLong));
  // The refusal sets the thread's last error to ERROR_FILENAME_EXCED_RANGE and comes before any
  // folder is made, so even the short first folder is missing.
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
  EXPECT_FALSE(FolderExists(first)) << "nothing is created for a refused path";
}

}  // namespace

namespace {

// The test helper itself: a folder left behind under the next name (by a
// crashed run with the same process id) is never handed out as fresh.
TEST(ScratchFolderHelper, PassesOverAFolderLeftBehind) {
  std::string leftBehind;
  {
    ScratchFolder first;
    const std::string& path = first.Path();
    const std::size_t dash = path.rfind('-');
    // Builds the name one past the first folder's: the text after the path's last dash is read as
    // a number and increased by one.
    leftBehind = path.substr(0, dash + 1) + std::to_string(std::stoul(path.substr(dash + 1)) + 1);
  }
  // The first folder is already removed here, so the next helper would take this name unless it
  // checks for an existing folder.
  ASSERT_TRUE(::CreateDirectoryA(leftBehind.c_str(), nullptr));
  const std::string stray = leftBehind + "\\left.txt";
  ::CloseHandle(::CreateFileA(stray.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  {
    ScratchFolder second;
    EXPECT_NE(second.Path(), leftBehind);
    // The stray file is not visible in the second folder, so it is not the leftover one.
    EXPECT_EQ(::GetFileAttributesA(second.Child("left.txt").c_str()), INVALID_FILE_ATTRIBUTES);
  }
  ::DeleteFileA(stray.c_str());
  ::RemoveDirectoryA(leftBehind.c_str());
}

}  // namespace
