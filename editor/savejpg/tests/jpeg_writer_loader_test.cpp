// Where the program finds SaveJPG.dll: tested with copies of the real DLL in
// folders made for each test, so nothing of the machine is touched.
#include "jpeg_writer_loader_win.h"

#include <gtest/gtest.h>

#include "safe_save_win.h"
#include "temp_folder_win.h"

namespace pixora::savejpg {
namespace {

using pixora::testing::FileExists;
using pixora::testing::TempFolder;
using pixora::testing::WriteTestFile;

const std::wstring kBuiltDll = JoinPath(ProgramFolder(), kJpegWriterFileName);

bool PlaceDll(const TempFolder& folder) {
  return CopyFileW(kBuiltDll.c_str(), (folder / kJpegWriterFileName).c_str(), FALSE) != FALSE;
}

std::wstring ModulePath(const JpegWriter& writer) { return writer.loadedPath(); }

TEST(JpegWriterLoad, PrefersTheProgramFolder) {
  TempFolder program(L"prog"), system(L"sys");
  ASSERT_TRUE(PlaceDll(program));
  ASSERT_TRUE(PlaceDll(system));
  const JpegWriter writer = JpegWriter::Load(program.path(), system.path());
  ASSERT_TRUE(writer.loaded());
  EXPECT_EQ(ModulePath(writer), program / kJpegWriterFileName);
}

TEST(JpegWriterLoad, FallsBackToTheSystemFolder) {
  TempFolder program(L"prog"), system(L"sys");
  ASSERT_TRUE(PlaceDll(system));
  const JpegWriter writer = JpegWriter::Load(program.path(), system.path());
  ASSERT_TRUE(writer.loaded());
  EXPECT_EQ(ModulePath(writer), system / kJpegWriterFileName);
}

TEST(JpegWriterLoad, NeverUsesTheSearchPath) {
  // A SaveJPG.dll lies next to this test program and in the current folder;
  // neither may be found when the two folders named do not hold one.
  TempFolder program(L"prog"), system(L"sys");
  ASSERT_TRUE(FileExists(kBuiltDll));
  wchar_t previous[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, previous);
  SetCurrentDirectoryW(ProgramFolder().c_str());
  const JpegWriter writer = JpegWriter::Load(program.path(), system.path());
  SetCurrentDirectoryW(previous);
  EXPECT_FALSE(writer.loaded());
  EXPECT_FALSE(JpegWriter::Load(L"", L"").loaded());
}

TEST(JpegWriterLoad, SkipsAFileThatIsNotTheJpegWriter) {
  TempFolder program(L"prog"), system(L"sys");
  ASSERT_TRUE(WriteTestFile(program / kJpegWriterFileName, "not a DLL"));
  ASSERT_TRUE(PlaceDll(system));
  const JpegWriter writer = JpegWriter::Load(program.path(), system.path());
  ASSERT_TRUE(writer.loaded());
  EXPECT_EQ(ModulePath(writer), system / kJpegWriterFileName);
}

TEST(JpegWriterLoad, UnloadsWhenTheOwnerGoes) {
  TempFolder program(L"prog");
  ASSERT_TRUE(PlaceDll(program));
  {
    JpegWriter first = JpegWriter::Load(program.path(), L"");
    ASSERT_TRUE(first.loaded());
    JpegWriter moved = std::move(first);
    EXPECT_FALSE(first.loaded());
    EXPECT_TRUE(moved.loaded());
  }
  // Windows refuses to delete a loaded DLL; after the owner is gone it can.
  EXPECT_TRUE(DeleteFileW((program / kJpegWriterFileName).c_str()));
}

TEST(EnsureJpegWriterInSystemFolder, CopiesWhenMissing) {
  TempFolder program(L"prog"), system(L"sys");
  ASSERT_TRUE(PlaceDll(program));
  EXPECT_TRUE(EnsureJpegWriterInSystemFolder(program.path(), system.path()));
  EXPECT_EQ(format::ReadWholeFile(system / kJpegWriterFileName), format::ReadWholeFile(kBuiltDll));
}

TEST(EnsureJpegWriterInSystemFolder, LeavesAnExistingCopyAlone) {
  TempFolder program(L"prog"), system(L"sys");
  ASSERT_TRUE(PlaceDll(program));
  ASSERT_TRUE(WriteTestFile(system / kJpegWriterFileName, "installed earlier"));
  EXPECT_TRUE(EnsureJpegWriterInSystemFolder(program.path(), system.path()));
  const auto content = format::ReadWholeFile(system / kJpegWriterFileName);
  ASSERT_TRUE(content);
  EXPECT_EQ(std::string(content->begin(), content->end()), "installed earlier");
}

TEST(EnsureJpegWriterInSystemFolder, AFailedCopyIsReportedQuietly) {
  TempFolder program(L"prog"), system(L"sys");
  // Nothing to copy from.
  EXPECT_FALSE(EnsureJpegWriterInSystemFolder(program.path(), system.path()));
  EXPECT_FALSE(FileExists(system / kJpegWriterFileName));
  // A system folder that cannot take the file.
  ASSERT_TRUE(PlaceDll(program));
  EXPECT_FALSE(EnsureJpegWriterInSystemFolder(program.path(), system / L"missing"));
  EXPECT_FALSE(EnsureJpegWriterInSystemFolder(program.path(), L""));
}

TEST(Folders, NameRealFolders) {
  EXPECT_TRUE(FileExists(ProgramFolder()));
  EXPECT_TRUE(FileExists(SystemFolder()));
  EXPECT_EQ(JoinPath(L"C:\\", L"a.dll"), L"C:\\a.dll");
  EXPECT_EQ(JoinPath(L"C:\\x", L"a.dll"), L"C:\\x\\a.dll");
}

}  // namespace
}  // namespace pixora::savejpg
