/*
 * Tests of the error log, which collects the installer's error messages and writes them as
 * error.log in the application folder. The message builders are checked for their exact text. An
 * ErrorLog sits over an UninstallLog; on Flush it hands every line to a FileWriter, then records
 * error.log in the uninstall log under the application group. RecordingLog and Into supply a
 * recording uninstall log and a writer that captures what would have been written, so no file is
 * touched on disk.
 */
#include "engine/error_log.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fmt = uninstall_log_format;

// The recording log starts with setup.log in the application folder already in AppFiles, which is
// why the tests below expect that one entry before anything is added.
UninstallLog RecordingLog(const std::string& appDir) {
  UninstallLogStart start;
  start.appDir = appDir;
  start.productName = "Demo";
  return UninstallLog::Recording(start);
}

// Keeps the last path and text the writer was given and how many times it was called, so a test
// can tell a skipped write (count 0) from a single write (count 1).
struct Written {
  std::string path;
  std::string text;
  int count = 0;
};

// The writer holds a reference to `written`, so `written` must outlive every Flush or Write that
// uses it.
UninstallLog::FileWriter Into(Written& written) {
  return [&written](const std::string& path, const std::string& text) {
    written.path = path;
    written.text = text;
    ++written.count;
  };
}

TEST(ErrorLogMessages, AreTheFixedPrefixFollowedByTheOffendingText) {
  const struct {
    std::string message;
    const char* expected;
  } cases[] = {
      {InvalidMajorKeyMessage("hklm"), "Invalid major key:hklm"},
      {InvalidRecordTypeMessage("folder"), "Invalid record type(need key or value):folder"},
      {CannotCreateKeyMessage("Software\\Demo"), "Cannot create key:Software\\Demo"},
      {CannotCreateValueMessage("Software\\Demo", "Count", "x", "1f"),
       "Cannot create value:key='Software\\Demo' value name='Count' value type='x' value='1f'"},
      {CannotCreateValueMessage("", "", "", ""), "Cannot create value:key='' value name='' value type='' value=''"},
      {std::string(kShortcutLinkPathEmptyMessage), "bad format Shortcut record:link path is empty"},
      {CannotMakeShortcutFolderMessage("Q:\\Links"), "can't make dir for shortcut:Q:\\Links"},
      {UnknownLinkTypeMessage("S"), "Unknown link type:S"},
      {UnknownLinkTypeMessage(""), "Unknown link type:"},
      {std::string(kNoShellLinkMessage), "can't get IShellLink interface"},
      {std::string(kNoPersistFileMessage), "can't get IPersistFile interface"},
      {CannotSaveShortcutMessage("Q:\\Links\\App.lnk"), "can't save shortcut:Q:\\Links\\App.lnk"},
      {PathTooLongMessage("C:\\x"), "Path too long:C:\\x"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.message, c.expected);
}

TEST(ErrorLog, PathIsAppDirAndErrorLogWithoutATestForABackslash) {
  UninstallLog log = UninstallLog::NoOp();
  EXPECT_EQ(ErrorLog(log, "C:\\App").Path(), "C:\\App\\error.log");
  EXPECT_EQ(ErrorLog(log, "C:\\").Path(), "C:\\\\error.log");
}

TEST(ErrorLog, WithoutMessagesFlushMakesNoFileAndRecordsNothing) {
  UninstallLog log = RecordingLog("C:\\App");
  ErrorLog errors(log, "C:\\App");
  Written written;
  errors.Flush(Into(written));
  EXPECT_EQ(written.count, 0);
  EXPECT_EQ(log.Entries(fmt::Section::AppFiles), std::vector<std::string>{"C:\\App\\setup.log"});
}

TEST(ErrorLog, FlushWritesEveryLineWithCrLfInOrderThenRecordsTheFileUnderTheApplication) {
  UninstallLog log = RecordingLog("C:\\App");
  // The group is set to System first, to show that Flush switches it to Application before
  // recording error.log and leaves it there.
  log.SetGroup(FileGroup::System);
  ErrorLog errors(log, "C:\\App");
  errors.Add(InvalidMajorKeyMessage("hklm"));
  errors.Add(UnknownLinkTypeMessage("S"));
  Written written;
  errors.Flush(Into(written));
  EXPECT_EQ(written.count, 1);
  EXPECT_EQ(written.path, "C:\\App\\error.log");
  EXPECT_EQ(written.text, "Invalid major key:hklm\r\nUnknown link type:S\r\n");
  // Flush empties the message list, which is why the second flush below writes nothing and the
  // count stays at 1.
  EXPECT_TRUE(errors.Messages().empty());
  EXPECT_EQ(log.Group(), FileGroup::Application);
  EXPECT_EQ(log.Entries(fmt::Section::AppFiles),
            (std::vector<std::string>{"C:\\App\\setup.log", "C:\\App\\error.log"}));
  EXPECT_TRUE(log.Entries(fmt::Section::StdFiles).empty());

  // A second flush without new messages does nothing.
  errors.Flush(Into(written));
  EXPECT_EQ(written.count, 1);
}

TEST(ErrorLog, AWriterThatThrowsKeepsTheMessagesAndRecordsNothing) {
  UninstallLog log = RecordingLog("C:\\App");
  ErrorLog errors(log, "C:\\App");
  errors.Add("Cannot create key:X");
  // The writer's exception passes out of Flush untouched.
  EXPECT_THROW(errors.Flush([](const std::string&, const std::string&) { throw std::runtime_error("disk full"); }),
               std::runtime_error);
  // The messages survive for a later attempt, and AppFiles still holds only setup.log, so nothing
  // is recorded unless the write succeeds.
  EXPECT_EQ(errors.Messages(), std::vector<std::string>{"Cannot create key:X"});
  EXPECT_EQ(log.Entries(fmt::Section::AppFiles).size(), 1u);
}

TEST(ErrorLog, AfterSetupLogWasWrittenItsEntryDoesNotReachTheFile) {
  UninstallLog log = RecordingLog("C:\\App");
  ErrorLog errors(log, "C:\\App");
  errors.Add("m");
  Written setupLog;
  // setup.log is written before the flush, so the error.log entry that Flush records comes too
  // late to appear in its text.
  log.Write(Into(setupLog));
  Written errorLog;
  errors.Flush(Into(errorLog));
  EXPECT_EQ(setupLog.text.find("error.log"), std::string::npos);
  EXPECT_EQ(errorLog.count, 1);
}

}  // namespace
