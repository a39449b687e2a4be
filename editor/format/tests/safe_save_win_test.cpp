/*
 * Tests the Windows save helpers on real files in a temporary folder. ReplaceFileWithBytes must
 * write the whole new content, or on failure leave the old file as it was. SavePictureBytes
 * applies the .jpg naming rule and removes files that a crashed save left behind. ReadWholeFile
 * and DeleteFileIfPresent are checked against missing files. Most tests count the folder's entries
 * after a save to show that no temporary file remains.
 */
#include "safe_save_win.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "temp_folder_win.h"
#include "win_handles.h"

namespace pixora::format {
namespace {

using pixora::testing::FileExists;
using pixora::testing::TempFolder;
using pixora::testing::WriteTestFile;

// Turns literal text into file content for the calls under test.
std::vector<std::uint8_t> Bytes(const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); }

std::string Content(const std::wstring& path) {
  const auto bytes = ReadWholeFile(path);
  // An unreadable file gives marker text, so an equality check fails with a readable message
  // instead of stopping the test.
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<unreadable>");
}

TEST(ReplaceFileWithBytes, CreatesANewFile) {
  TempFolder folder;
  const std::wstring target = folder / L"new.jpg";
  // A result of zero means success; the failing cases expect nonzero.
  EXPECT_EQ(ReplaceFileWithBytes(target, Bytes("fresh")), 0u);
  EXPECT_EQ(Content(target), "fresh");
  EXPECT_EQ(folder.Entries().size(), 1u);
}

TEST(ReplaceFileWithBytes, ALongerOldFileLeavesNoBytesBehind) {
  TempFolder folder;
  const std::wstring target = folder / L"pic.jpg";
  // The old content is 5000 bytes and the new one 5. An overwrite without truncation would leave a
  // tail of 'o's.
  ASSERT_TRUE(WriteTestFile(target, std::string(5000, 'o')));
  EXPECT_EQ(ReplaceFileWithBytes(target, Bytes("short")), 0u);
  EXPECT_EQ(Content(target), "short");
  EXPECT_EQ(folder.Entries().size(), 1u) << "no temporary file may stay";
}

TEST(ReplaceFileWithBytes, WritesUnderChineseAndJapaneseNames) {
  TempFolder folder(L"\u5199\u771f");
  const std::wstring target = folder / L"\u732b\u306e\u5199\u771f.jpg";
  EXPECT_EQ(ReplaceFileWithBytes(target, Bytes("cat")), 0u);
  EXPECT_EQ(Content(target), "cat");
}

// Another program glancing at the file (a viewer refreshing its thumbnail,
// a virus scanner, an indexer) holds it open for a moment, sharing reading,
// writing and deletion. Windows refuses to move a file over one that is open
// at all; the save waits for the glance to end instead of failing.
TEST(ReplaceFileWithBytes, AReaderHoldingTheTargetForAMomentDoesNotFailTheSave) {
  TempFolder folder;
  const std::wstring target = folder / L"pic.jpg";
  ASSERT_TRUE(WriteTestFile(target, "old picture"));
  HANDLE reader = CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  // The handle is closed after 300 ms on another thread, so the save must keep trying at least
  // that long. The join comes before the checks, so the thread has ended when they run.
  std::thread letGo([reader] {
    Sleep(300);
    CloseHandle(reader);
  });
  const std::uint32_t error = ReplaceFileWithBytes(target, Bytes("new picture"));
  letGo.join();
  EXPECT_EQ(error, 0u);
  EXPECT_EQ(Content(target), "new picture");
  EXPECT_EQ(folder.Entries().size(), 1u) << "no temporary file may stay";
}

TEST(ReplaceFileWithBytes, AFailedWriteKeepsTheOldFileAndLeavesNothingElse) {
  TempFolder folder;
  const std::wstring readOnly = folder / L"locked.jpg";
  ASSERT_TRUE(WriteTestFile(readOnly, "old picture"));
  // The read-only attribute makes replacing fail. The later content check shows the old file
  // survived the attempt.
  ASSERT_TRUE(SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(CreateDirectoryW((folder / L"a folder").c_str(), nullptr));

  struct Case {
    const char* what;
    std::wstring target;
  };
  const Case cases[] = {
      {"read-only target", readOnly},
      {"target is a folder", folder / L"a folder"},
      {"folder missing", folder / L"missing\\pic.jpg"},
  };
  for (const Case& c : cases) {
    EXPECT_NE(ReplaceFileWithBytes(c.target, Bytes("new picture")), 0u) << c.what;
  }
  EXPECT_EQ(Content(readOnly), "old picture");
  // The two entries are the read-only file and the folder; the missing subfolder was never
  // created.
  EXPECT_EQ(folder.Entries().size(), 2u) << "no temporary file may stay";
}

TEST(SavePictureBytes, AppliesTheJpgRuleAndKeepsTheChosenFile) {
  TempFolder folder;
  const std::wstring bitmap = folder / L"photo.bmp";
  ASSERT_TRUE(WriteTestFile(bitmap, "BM..."));
  const SaveOutcome outcome = SavePictureBytes(bitmap, Bytes("jpeg"));
  ASSERT_TRUE(outcome.saved());
  // photo.bmp has no .jpg or .jpeg in it, so the save goes to photo.bmp.jpg and the bitmap stays
  // untouched.
  EXPECT_EQ(outcome.writtenPath, bitmap + L".jpg");
  EXPECT_EQ(Content(bitmap + L".jpg"), "jpeg");
  EXPECT_EQ(Content(bitmap), "BM...");
  EXPECT_EQ(folder.Entries().size(), 2u) << "no temporary file may stay";
}

// A save's temporary file that a crash left behind goes at the next save in
// its folder; one being written now (young, or held open) stays, and so
// does every other file.
TEST(SavePictureBytes, RemovesWhatACrashedSaveLeftInTheFolder) {
  TempFolder folder;
  // Creates a file and sets its last-write time back by ageSeconds. FILETIME counts 100-nanosecond
  // ticks, so one second is 10,000,000 ticks and an hour is 36,000,000,000.
  const auto make = [&](const wchar_t* name, unsigned ageSeconds) {
    const std::wstring path = folder / name;
    EXPECT_TRUE(WriteTestFile(path, "leftover"));
    win::FileHandle file(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                     nullptr));
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t{};
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    t.QuadPart -= std::uint64_t{ageSeconds} * 10'000'000u;
    const FILETIME then{t.LowPart, t.HighPart};
    EXPECT_TRUE(SetFileTime(file.get(), nullptr, nullptr, &then));
    return path;
  };
  // The three pxr names are save temporaries in different states: old, young, and old but held
  // open. notes.tmp is another file as old as the crashed one.
  const std::wstring crashed = make(L"pxr1A2B.tmp", 3600);
  const std::wstring young = make(L"pxr3C4D.tmp", 5);
  const std::wstring held = make(L"pxr5E6F.tmp", 3600);
  const std::wstring other = make(L"notes.tmp", 3600);
  // Held open for writing without delete sharing, so it counts as being written and must survive
  // the cleanup.
  win::FileHandle holder(CreateFileW(held.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(holder);

  ASSERT_TRUE(SavePictureBytes(folder / L"picture.jpg", Bytes("jpeg")).saved());
  EXPECT_FALSE(FileExists(crashed));
  EXPECT_TRUE(FileExists(young));
  EXPECT_TRUE(FileExists(held));
  EXPECT_TRUE(FileExists(other));
  EXPECT_EQ(Content(folder / L"picture.jpg"), "jpeg");
}

TEST(SavePictureBytes, KeepsTheChosenFileWhenTheWriteFails) {
  TempFolder folder;
  const std::wstring bitmap = folder / L"photo.bmp";
  ASSERT_TRUE(WriteTestFile(bitmap, "BM..."));
  // A folder with the name the save would use makes the write fail, while photo.bmp must stay as
  // it was.
  ASSERT_TRUE(CreateDirectoryW((bitmap + L".jpg").c_str(), nullptr));  // blocks the JPEG's name
  const SaveOutcome outcome = SavePictureBytes(bitmap, Bytes("jpeg"));
  EXPECT_FALSE(outcome.saved());
  EXPECT_EQ(Content(bitmap), "BM...");
}

TEST(SavePictureBytes, ReplacesAJpegInPlace) {
  TempFolder folder;
  const std::wstring jpeg = folder / L"photo.jpg";
  ASSERT_TRUE(WriteTestFile(jpeg, "old old old"));
  const SaveOutcome outcome = SavePictureBytes(jpeg, Bytes("new"));
  ASSERT_TRUE(outcome.saved());
  // A path already ending in .jpg is written to itself, with no second extension added.
  EXPECT_EQ(outcome.writtenPath, jpeg);
  EXPECT_EQ(Content(jpeg), "new");
}

TEST(ReadWholeFile, ReadsEveryByteAndFailsForMissingFiles) {
  TempFolder folder;
  std::string content(300000, '\0');
  // 300,000 bytes of i*31 mod 256, which includes zero bytes, so a read that stops short or at a
  // zero byte shows as a mismatch.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 31);
  ASSERT_TRUE(WriteTestFile(folder / L"big.bin", content));
  EXPECT_EQ(Content(folder / L"big.bin"), content);
  EXPECT_FALSE(ReadWholeFile(folder / L"none.bin"));
  // A folder path is not a file, and reading it must fail as well.
  EXPECT_FALSE(ReadWholeFile(folder.path()));
}

TEST(DeleteFileIfPresent, AMissingFileIsNoError) {
  TempFolder folder;
  ASSERT_TRUE(WriteTestFile(folder / L"work2.jpg", "x"));
  EXPECT_TRUE(DeleteFileIfPresent(folder / L"work2.jpg"));
  EXPECT_FALSE(FileExists(folder / L"work2.jpg"));
  // Deleting the already missing file again still reports success.
  EXPECT_TRUE(DeleteFileIfPresent(folder / L"work2.jpg"));
}

}  // namespace
}  // namespace pixora::format
