/*
 * Checks that minizip, opened with its Win32 file functions, reads a known entry from the sample
 * archive beside the test program. It also checks that an absent entry is reported and that a file
 * that is no archive is refused. ReadEntry returns either the entry's text or a marker that names
 * the step that failed, so a failure shows where it broke.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include <unzip.h>
#include <iowin32.h>

namespace {

// The archive sits next to the test program (CTest runs it from elsewhere).
std::string SampleArchivePath() {
  char path[MAX_PATH] = {};
  DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string result(path, length);
  // Keeps everything up to and including the last backslash, then appends the archive's name from
  // SAMPLE_ZIP_NAME.
  result.erase(result.find_last_of('\\') + 1);
  return result + SAMPLE_ZIP_NAME;
}

std::string ReadEntry(unzFile archive, const char* name) {
  if (unzLocateFile(archive, name, 0) != UNZ_OK) return "<missing>";
  if (unzOpenCurrentFile(archive) != UNZ_OK) return "<unopened>";
  std::string text;
  char buffer[64];
  // After the loop, got is 0 after a full read or below 0 after a read error.
  int got;
  while ((got = unzReadCurrentFile(archive, buffer, sizeof buffer)) > 0) text.append(buffer, got);
  // Closing checks the CRC of what was read.
  if (unzCloseCurrentFile(archive) != UNZ_OK || got < 0) return "<corrupt>";
  return text;
}

TEST(Minizip, ReadsAnEntryThroughTheWin32FileFunctions) {
  zlib_filefunc64_def functions;
  fill_win32_filefunc64A(&functions);
  unzFile archive = unzOpen2_64(SampleArchivePath().c_str(), &functions);
  ASSERT_NE(archive, nullptr) << SampleArchivePath();

  EXPECT_EQ(ReadEntry(archive, "docs/hello.txt"), "hello from the archive\n");
  EXPECT_EQ(ReadEntry(archive, "docs/absent.txt"), "<missing>");
  EXPECT_EQ(unzClose(archive), UNZ_OK);
}

TEST(Minizip, RefusesAFileThatIsNoArchive) {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  // The test program's own file is not a zip, so unzOpen returns null.
  EXPECT_EQ(unzOpen(path), nullptr);
}

}  // namespace
