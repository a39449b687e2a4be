/*
 * Tests BinaryFile on real files in a scratch folder: what each open mode allows, how folder and
 * name are joined, short reads, seeking from three origins, the answers of a closed file, sharing
 * while open and the path length limit. Each test starts with hello.txt holding the five bytes
 * "hello".
 */
#include "support/binary_file.h"

#include <gtest/gtest.h>

#include "scratch_folder.h"

namespace {

// A fresh fixture per test rewrites hello.txt, since some modes change or empty it.
class BinaryFileTest : public ::testing::Test {
protected:
  ScratchFolder folder;
  std::string hello = folder.WriteFile("hello.txt", "hello");
};

// Seeks to 0 first, so the position left by earlier writes does not matter; the marker texts show
// which step failed.
std::string ReadAll(BinaryFile& file) {
  std::uint32_t size = 0;
  if (!file.GetSize(size)) return "<no size>";
  std::string bytes(size, '\0');
  std::uint32_t done = 0;
  if (!file.Seek(0, 0) || !file.Read(bytes.data(), size, done)) return "<read failed>";
  return bytes;
}

TEST_F(BinaryFileTest, ModesGiveTheirAccessAndDisposition) {
  BinaryFile file;
  std::uint32_t done = 0;

  ASSERT_TRUE(file.Open(hello, BinaryFile::ReadExisting));
  EXPECT_EQ(ReadAll(file), "hello");
  // A refused write also sets done to 0.
  EXPECT_FALSE(file.Write("x", 1, done)) << "mode 0 is read only";
  EXPECT_EQ(done, 0u);

  ASSERT_TRUE(file.Open(hello, BinaryFile::WriteExisting));
  EXPECT_TRUE(file.Write("J", 1, done));
  char byte = 0;
  EXPECT_FALSE(file.Read(&byte, 1, done)) << "mode 2 is write only";
  file.Close();
  // The write at position 0 replaces one byte and keeps the length at 5.
  EXPECT_EQ(ReadFileBytes(hello), "Jello") << "mode 2 keeps the content";

  ASSERT_TRUE(file.Open(hello, BinaryFile::ReadWriteExisting));
  // Origin 2 is the end, so the write appends.
  ASSERT_TRUE(file.Seek(0, 2));
  EXPECT_TRUE(file.Write("!", 1, done));
  EXPECT_EQ(ReadAll(file), "Jello!");

  ASSERT_TRUE(file.Open(hello, BinaryFile::WriteNew));
  file.Close();
  EXPECT_EQ(ReadFileBytes(hello), "") << "mode 3 empties an existing file";
}

TEST_F(BinaryFileTest, ModesThatNeedAnExistingFileFailOnAMissingOne) {
  const std::string missing = folder.Child("missing.bin");
  // Modes 0 to 2 need the file to exist; only WriteNew creates it.
  for (int mode : {0, 1, 2}) {
    BinaryFile file;
    EXPECT_FALSE(file.Open(missing, mode)) << "mode " << mode;
    EXPECT_FALSE(file.IsOpen());
  }
  BinaryFile file;
  EXPECT_TRUE(file.Open(missing, BinaryFile::WriteNew));
  EXPECT_EQ(ReadFileBytes(missing), "");
}

TEST_F(BinaryFileTest, ModeOutsideTheTableClosesAndOpensNothing) {
  for (int mode : {-1, 4}) {
    // The file is open before the bad mode, which shows that Open closes the old file before it
    // checks the mode.
    BinaryFile file(folder.Path(), "hello.txt", BinaryFile::ReadExisting);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_FALSE(file.Open(hello, mode)) << "mode " << mode;
    EXPECT_FALSE(file.IsOpen()) << "mode " << mode;
  }
}

TEST_F(BinaryFileTest, FolderAndNameAreJoinedWithOneBackslash) {
  const std::string withSlash = folder.Path() + "\\";
  BinaryFile file;
  EXPECT_TRUE(file.Open(folder.Path(), std::string("hello.txt"), 0));
  EXPECT_EQ(ReadAll(file), "hello");
  EXPECT_TRUE(file.Open(withSlash.c_str(), "hello.txt", 0));
  EXPECT_EQ(ReadAll(file), "hello");
  // With an empty or null folder the name is used alone, so a full path works as the name.
  EXPECT_TRUE(file.Open("", hello.c_str(), 0)) << "empty folder: the name alone";
  EXPECT_TRUE(file.Open(nullptr, hello.c_str(), 0)) << "absent folder: the name alone";
  // A null name leaves the folder's own path, which cannot be opened as a file.
  EXPECT_FALSE(file.Open(folder.Path().c_str(), nullptr, 0)) << "a folder is no file";
}

TEST_F(BinaryFileTest, CreateMakesAReadWriteFileFromScratch) {
  BinaryFile file;
  ASSERT_TRUE(file.Create(hello));
  std::uint32_t done = 0;
  EXPECT_TRUE(file.Write("abc", 3, done));
  EXPECT_EQ(ReadAll(file), "abc");
}

// Asking 16 bytes of a 5-byte file fails, yet done is 5 and the bytes are in the buffer.
TEST_F(BinaryFileTest, ShortReadFailsButReportsWhatMoved) {
  BinaryFile file(folder.Path(), "hello.txt", 0);
  char buffer[16] = {};
  std::uint32_t done = 99;
  EXPECT_FALSE(file.Read(buffer, sizeof buffer, done));
  EXPECT_EQ(done, 5u);
  EXPECT_EQ(std::string(buffer, 5), "hello");
  EXPECT_FALSE(file.Read(buffer, 1, done)) << "at the end of the file";
  EXPECT_EQ(done, 0u);
}

TEST_F(BinaryFileTest, SeekAndTellFollowTheThreeOrigins) {
  BinaryFile file(folder.Path(), "hello.txt", 0);
  std::uint32_t position = 99;
  EXPECT_TRUE(file.Tell(position));
  EXPECT_EQ(position, 0u);
  const struct {
    std::int32_t distance;
    int origin;
    std::uint32_t position;
  } moves[] = {{2, 0, 2}, {1, 1, 3}, {-1, 2, 4}, {-4, 1, 0}};
  for (const auto& m : moves) {
    EXPECT_TRUE(file.Seek(m.distance, m.origin));
    EXPECT_TRUE(file.Tell(position));
    EXPECT_EQ(position, m.position) << m.distance << " from " << m.origin;
  }
  EXPECT_FALSE(file.Seek(0, 3)) << "unknown origin";
  // 3 is no origin, and -1 from the start lies before the file.
  EXPECT_FALSE(file.Seek(-1, 0)) << "before the start";
}

// Every query on a closed file returns false and sets its output to 0; closing twice is allowed.
TEST_F(BinaryFileTest, ClosedFileAnswersFalseAndZero) {
  BinaryFile file;
  std::uint32_t value = 99;
  char buffer[4] = {};
  EXPECT_FALSE(file.GetSize(value));
  EXPECT_EQ(value, 0u);
  value = 99;
  EXPECT_FALSE(file.Read(buffer, 4, value));
  EXPECT_EQ(value, 0u);
  value = 99;
  EXPECT_FALSE(file.Write(buffer, 4, value));
  EXPECT_EQ(value, 0u);
  value = 99;
  EXPECT_FALSE(file.Tell(value));
  EXPECT_EQ(value, 0u);
  EXPECT_FALSE(file.Seek(0, 0));
  file.Close();
  file.Close();
  EXPECT_FALSE(file.IsOpen());
}

TEST_F(BinaryFileTest, DestroyingAnOpenFileClosesIt) {
  {
    BinaryFile reader(folder.Path(), "hello.txt", 0);
    ASSERT_TRUE(reader.IsOpen());
    // Readers share only reading, so a writer is shut out while it is open.
    BinaryFile writer;
    // The reader's sharing lets a second reader in but shuts a writer out.
    EXPECT_FALSE(writer.Open(hello, BinaryFile::WriteExisting));
    BinaryFile secondReader;
    EXPECT_TRUE(secondReader.Open(hello, BinaryFile::ReadExisting));
  }
  // The reader and the second reader were destroyed at the end of the block, so writing is allowed
  // again.
  BinaryFile writer;
  EXPECT_TRUE(writer.Open(hello, BinaryFile::WriteExisting));
}

TEST_F(BinaryFileTest, PathsLongerThan259CharactersAreRefused) {
  // Child adds one backslash, so the path is folder size + 1 + (260 - folder size) = 261
  // characters.
  const std::string longName(260 - folder.Path().size(), 'n');  // path of 261 characters
  const std::string longPath = folder.Child(longName);
  ASSERT_GT(longPath.size(), 259u);
  BinaryFile file;
  EXPECT_FALSE(file.Open(longPath, BinaryFile::WriteNew));
  // The refusal leaves ERROR_FILENAME_EXCED_RANGE as the last error.
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
  // The folder-and-name form and Create refuse the same length.
  EXPECT_FALSE(file.Open(folder.Path(), longName, BinaryFile::WriteNew));
  EXPECT_FALSE(file.Create(longPath));
  EXPECT_FALSE(file.IsOpen());
}

}  // namespace
