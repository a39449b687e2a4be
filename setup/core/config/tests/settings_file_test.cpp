/*
 * Tests SettingsFile, which loads a file given as folder plus name and answers the same lookups as
 * SettingsText over the loaded bytes. Open failures surface as a FileException with code
 * CannotOpen, carrying only the file name. ScratchFolder gives each test its own files.
 */
#include "core/config/settings_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "scratch_folder.h"
#include "support/file_exception.h"

namespace {

// The first line holds bytes before "[SETUP_INFO]", and every line ends in CR LF. Both come back
// unchanged from Text().
const char kScript[] =
    "\xEF\xBB\xBF[SETUP_INFO]\r\n"
    "ProductName=Pixora\r\n"
    "Welcome=Hello<br>there\r\n"
    "[APPLICATION_FILES]\r\n"
    "pixora.exe,%AppDir%\r\n";

// Returns the exception the constructor throws. If nothing is thrown, it returns one with code
// NoError, so the caller's code comparison fails.
FileException OpenFailure(const std::string& folder, const std::string& name) {
  try {
    SettingsFile file(folder, name);
  } catch (const FileException& e) {
    return e;
  }
  return FileException("<nothing thrown>", FileException::NoError);
}

// The folder works both with and without a trailing backslash. SETUP_INFO is still found although
// bytes precede its header, because sections are found by a plain search. "<br>" expands to LF
// then CR, so "Hello<br>there" yields a value of length 12.
TEST(SettingsFile, LoadsTheBytesAsStoredFromFolderAndName) {
  ScratchFolder folder;
  folder.WriteFile("Setup.ini", kScript);
  for (const std::string& where : {folder.Path(), folder.Path() + "\\"}) {
    const SettingsFile file(where, "Setup.ini");
    EXPECT_EQ(file.Text().Bytes(), kScript) << "no byte-order mark handling, no line end changes";
    std::string value;
    EXPECT_EQ(file.GetValue("SETUP_INFO", "ProductName", "", value), 6u);
    EXPECT_EQ(value, "Pixora");
    EXPECT_EQ(file.GetValue("SETUP_INFO", "Welcome", "", value), 12u);
    EXPECT_EQ(value, "Hello\n\rthere");
    EXPECT_EQ(file.CountLines("APPLICATION_FILES"), 1u);
    EXPECT_TRUE(file.GetLine("APPLICATION_FILES", 0, true, value));
    EXPECT_EQ(value, "pixora.exe,%AppDir%");
  }
}

// An empty file opens without error, and every lookup falls back to its default; 7 is the length
// of "Welcome".
TEST(SettingsFile, EmptyFileIsValid) {
  ScratchFolder folder;
  folder.WriteFile("English.dat", "");
  const SettingsFile file(folder.Path(), "English.dat");
  std::string value;
  EXPECT_EQ(file.GetValue("WELCOME_DIALOG", "WelcomeTitle", "Welcome", value), 7u);
  EXPECT_EQ(value, "Welcome");
}

// The file is opened with share mode 0, so a second open of it fails. Both the missing file and
// this locked one report CannotOpen with the bare name. Once the handle is closed, the same file
// opens.
TEST(SettingsFile, UnopenableFileNamesTheFileWithoutItsFolder) {
  ScratchFolder folder;
  const std::string locked = folder.WriteFile("Locked.dat", "[X]\r\n");
  HANDLE exclusive = ::CreateFileA(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);

  for (const char* name : {"Missing.ini", "Locked.dat"}) {
    const FileException failure = OpenFailure(folder.Path(), name);
    EXPECT_EQ(failure.Code(), FileException::CannotOpen) << name;
    EXPECT_EQ(failure.Name(), name);
    EXPECT_STREQ(failure.Message(), "Can not open file");
  }
  ::CloseHandle(exclusive);
  EXPECT_NO_THROW(SettingsFile(folder.Path(), "Locked.dat"));
}

// The name is sized so that the folder, a separator and the name together exceed 259 characters.
TEST(SettingsFile, PathLongerThan259CharactersCannotBeOpened) {
  ScratchFolder folder;
  const std::string name(260 - folder.Path().size(), 'n');
  EXPECT_EQ(OpenFailure(folder.Path(), name).Code(), FileException::CannotOpen);
}

}  // namespace
