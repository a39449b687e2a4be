// The file handlers against real files under Wine: extraction from a built
// archive, every overwrite mode, damaged entries, files in use, restart
// replacement, shared counts, self-registration, folders and fonts.
#include "engine/file_installer.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/archive_reader.h"
#include "engine/file_replacer.h"
#include "engine/folder_handler.h"
#include "engine/install_failure.h"
#include "engine/font_handler.h"
#include "engine/restart_rules.h"
#include "engine_test_support.h"
#include "scratch_folder.h"
#include "support/registry_access.h"
#include "support/registry_keys.h"
#include "support/win_handles.h"

namespace {

// Read-me fixture line; the archive entry holds it 50 times.
constexpr char kReadMeText[] = "Read me first.\r\n";
constexpr char kOldText[] = "old text from the archive\r\n";
constexpr char kNewText[] = "new text from the archive\r\n";
// Appended to an installed copy so that afterwards the test can see whether the archive copy
// replaced it: the marker is gone only if the file was overwritten.
constexpr char kExistingMarker[] = "<installed copy>";

std::string Repeat(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// Answers the in-use prompt and the file-error prompt from scripted lists. The n-th question gets
// the n-th answer, and once a list is used up its last answer repeats, so {Retry} answers Retry
// every time. Each test fills the list for the prompt it expects to be asked.
class ScriptedPrompt : public FileInUsePrompt {
public:
  std::vector<InUseAnswer> answers;
  std::vector<std::string> asked;
  // Runs at every question of either kind before the answer is given, so a test can change things
  // between attempts, such as releasing a held file or deleting a blocker.
  std::function<void()> onAsk;

  InUseAnswer Ask(const std::string& targetPath) override {
    asked.push_back(targetPath);
    if (onAsk) onAsk();
    // Example: with answers {Retry, Retry, Abort}, a fourth question gives index min(4,3)-1 = 2,
    // so Abort again.
    return answers[std::min(asked.size(), answers.size()) - 1];
  }

  // The file error prompt: its own answers, and what it was told.
  std::vector<InUseAnswer> failureAnswers;
  std::vector<std::string> failures;
  InUseAnswer AskAfterFailure(const std::string& path, const std::string& reason) override {
    failures.push_back(path + ": " + reason);
    if (onAsk) onAsk();
    return failureAnswers[std::min(failures.size(), failureAnswers.size()) - 1];
  }
};

// The failure an installation step threw, or nothing.
std::optional<InstallFailure> FailureOf(const std::function<void()>& step) {
  // Only an InstallFailure is caught; any other exception passes out to the test.
  try {
    step();
  } catch (const InstallFailure& failure) {
    return failure;
  }
  return std::nullopt;
}

// One FileInstaller over the test archive, with everything it needs.
struct FileInstallerRun {
  // The Windows folder for the 9x rename list defaults to the scratch folder. The installer opens
  // the built test archive and is given the fixture Regsvr32.exe as its named registrar.
  explicit FileInstallerRun(FileInUsePrompt* prompt = nullptr, SystemFamily family = SystemFamily::NT,
                            const std::string& windowsFolder = "")
      : config("", scratch.Path()),
        log(UninstallLog::Recording({scratch.Path(), "Product", {}, std::nullopt})),
        errors(log, scratch.Path()),
        replacer(config, prompt, family, windowsFolder.empty() ? scratch.Path() : windowsFolder),
        files(log, errors, ProgressControls{}, replacer, TestArchivePath(), TestFixture("Regsvr32.exe")) {}

  std::string Path(const std::string& name) const { return scratch.Child(name); }
  // Builds a six-field row: a leading x, the entry, the target, the flags, the overwrite mode and
  // the attributes. The tests below show flag 2 registering, 4 counting a shared file, 8 (with 2)
  // leaving the file unrecorded, 16 applying the attributes, and 32 asking when the target is in
  // use.
  void Install(const std::string& entry, const std::string& target, int flags = 0, int mode = 0, int attributes = 0) {
    files.ApplyRow("x," + entry + "," + target + "," + std::to_string(flags) + "," + std::to_string(mode) + "," +
                   std::to_string(attributes));
  }
  const std::vector<std::string>& Entries(uninstall_log_format::Section section) const { return log.Entries(section); }
  // True when the path is in AppFiles, the list of files the uninstaller removes.
  bool Recorded(const std::string& path) const {
    for (const std::string& entry : Entries(uninstall_log_format::Section::AppFiles))
      if (entry == path) return true;
    return false;
  }

  // Declared first because members are initialised in declaration order: the scratch folder must
  // exist before the members built from its path.
  ScratchFolder scratch;
  ScriptConfig config;
  UninstallLog log;
  ErrorLog errors;
  FileReplacer replacer;
  FileInstaller files;
};

TEST(ArchiveReader, FindsEntriesWhateverTheirLetterCase) {
  ScratchFolder scratch;
  ArchiveReader reader;
  ASSERT_TRUE(reader.Open(TestArchivePath()));
  for (const char* name : {"Docs/ReadMe.txt", "docs/readme.TXT", "DOCS/README.TXT"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(reader.Locate(name));
    const std::string target = scratch.Child("out.txt");
    ASSERT_TRUE(reader.ExtractTo(target));
    EXPECT_EQ(ReadFileBytes(target), Repeat(kReadMeText, 50));
  }
  // Case is ignored, but the whole name must match: a prefix such as ReadMe.tx is not found.
  EXPECT_FALSE(reader.Locate("Docs/ReadMe.tx"));
  EXPECT_FALSE(reader.Locate("NoSuchEntry.txt"));
}

TEST(ArchiveReader, ExtractedFileTakesTheEntryDateAsLocalTime) {
  ScratchFolder scratch;
  ArchiveReader reader;
  ASSERT_TRUE(reader.Open(TestArchivePath()));
  ASSERT_TRUE(reader.Locate("Docs/ReadMe.txt"));
  const std::string target = scratch.Child("readme.txt");
  ASSERT_TRUE(reader.ExtractTo(target));
  // The entry's date is a local time; the extracted file's UTC write time must equal that local
  // time converted, so the check holds in any time zone.
  EXPECT_EQ(LastWriteTime(target), UtcOfLocal(2020, 6, 15, 10, 30, 0));
}

TEST(ArchiveReader, DamagedEntryFailsAndLeavesNoFile) {
  ScratchFolder scratch;
  ArchiveReader reader;
  ASSERT_TRUE(reader.Open(TestArchivePath()));
  ASSERT_TRUE(reader.Locate("Damaged.bin"));
  const std::string target = scratch.Child("damaged.bin");
  // A failed extraction leaves nothing at the target rather than a partial file.
  EXPECT_FALSE(reader.ExtractTo(target));
  EXPECT_EQ(::GetFileAttributesA(target.c_str()), INVALID_FILE_ATTRIBUTES);
  // The reader is still usable for the next entry.
  ASSERT_TRUE(reader.Locate("Old.txt"));
  // A failed entry does not spoil the reader: the next Locate and ExtractTo work.
  EXPECT_TRUE(reader.ExtractTo(target));
}

TEST(ArchiveReader, ArchiveThatIsNoZipDoesNotOpen) {
  ScratchFolder scratch;
  ArchiveReader reader;
  // Open fails on a file that is no zip, and Locate then fails as well.
  EXPECT_FALSE(reader.Open(scratch.WriteFile("setup.zip", "not a zip archive at all")));
  EXPECT_FALSE(reader.Locate("Old.txt"));
}

TEST(FileInstaller, MissingArchiveThrowsFileNotFoundNamingIt) {
  ScratchFolder scratch;
  ScriptConfig config("", scratch.Path());
  UninstallLog log = UninstallLog::NoOp();
  ErrorLog errors(log, scratch.Path());
  FileReplacer replacer(config, nullptr, SystemFamily::NT, scratch.Path());
  // The archive is opened in the constructor, so a missing archive throws from construction,
  // before any row is applied.
  try {
    FileInstaller files(log, errors, ProgressControls{}, replacer, scratch.Child("setup.zip"), "");
    FAIL() << "no exception";
  } catch (const FileException& e) {
    EXPECT_EQ(e.Code(), FileException::FileNotFound);
    EXPECT_EQ(e.Name(), scratch.Child("setup.zip"));
  }
}

TEST(FileInstaller, NewFileIsExtractedWithItsDateRecordedAndItsFoldersMade) {
  FileInstallerRun run;
  const std::string target = run.Path("App\\Sub\\readme.txt");
  run.Install("DOCS/readme.txt", target);
  EXPECT_EQ(ReadFileBytes(target), Repeat(kReadMeText, 50));
  EXPECT_EQ(LastWriteTime(target), UtcOfLocal(2020, 6, 15, 10, 30, 0));
  EXPECT_TRUE(run.Recorded(target));
  // The folder that holds the target is recorded for removal.
  EXPECT_EQ(run.Entries(uninstall_log_format::Section::AppDir), std::vector<std::string>{run.Path("App\\Sub")});
  // Nothing but the file is left in its folder: no temporary file.
  EXPECT_EQ(FilesIn(run.Path("App\\Sub")), std::vector<std::string>{"readme.txt"});
}

TEST(FileInstaller, RowsWithTooFewFieldsChangeNothingAndAMissingEntryStopsTheRun) {
  FileInstallerRun run;
  // Two fields are too few: the row is ignored with no file, no failure and no error line.
  run.files.ApplyRow("x,Old.txt");
  // A file the archive lacks cannot be installed: without a prompt that
  // ends the run, naming the entry.
  const auto failure = FailureOf([&] { run.Install("NoSuchEntry.txt", run.Path("missing.txt")); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->What(), InstallFailure::FileNotWritten);
  // The failure names the archive entry, not the target, with the system's file-not-found text as
  // its reason.
  EXPECT_EQ(failure->Path(), "NoSuchEntry.txt");
  EXPECT_EQ(failure->Reason(), SystemErrorText(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(FilesIn(run.scratch.Path()), std::vector<std::string>{});
  // AppFiles holds only setup.log, so the failed row recorded nothing.
  EXPECT_EQ(run.Entries(uninstall_log_format::Section::AppFiles).size(), 1u);  // setup.log itself
  EXPECT_TRUE(run.errors.Messages().empty());
  // Three fields install with flags 0 and mode 0.
  run.files.ApplyRow("x,Old.txt," + run.Path("three.txt"));
  EXPECT_EQ(ReadFileBytes(run.Path("three.txt")), kOldText);
}

TEST(FileInstaller, DamagedEntryIsAskedAboutAndStopsTheRunLeavingTheInstalledFile) {
  ScriptedPrompt prompt;
  // Retry extracts the damaged entry again, which fails again; Abort then ends the run.
  prompt.failureAnswers = {InUseAnswer::Retry, InUseAnswer::Abort};
  FileInstallerRun run(&prompt);
  const std::string target = run.scratch.WriteFile("data.bin", "the user's own data");
  const auto failure = FailureOf([&] { run.Install("Damaged.bin", target, 0, 0); });
  ASSERT_TRUE(failure);
  // Asked twice (Retry, then stop), with the system's words for the damage.
  const std::string damage = SystemErrorText(ERROR_CRC);
  EXPECT_EQ(prompt.failures, (std::vector<std::string>{"Damaged.bin: " + damage, "Damaged.bin: " + damage}));
  EXPECT_EQ(failure->What(), InstallFailure::FileNotWritten);
  EXPECT_EQ(failure->Reason(), damage);
  // The reason is the system's message text, not a generic code form.
  EXPECT_NE(damage, "Error 23");
  // The existing target keeps its content, no temporary copy stays behind, and the file is not
  // recorded as installed.
  EXPECT_EQ(ReadFileBytes(target), "the user's own data");
  EXPECT_EQ(FilesIn(run.scratch.Path()), std::vector<std::string>{"data.bin"});
  EXPECT_FALSE(run.Recorded(target));

  // Cancel in the prompt counts as stopping too.
  prompt.failures.clear();
  prompt.failureAnswers = {InUseAnswer::Cancel};
  const std::string fresh = run.Path("fresh.bin");
  // A single Cancel ends it, so the prompt is asked once and nothing appears at the fresh target.
  EXPECT_TRUE(FailureOf([&] { run.Install("Damaged.bin", fresh, 4); }));
  EXPECT_EQ(prompt.failures.size(), 1u);
  EXPECT_EQ(::GetFileAttributesA(fresh.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(FilesIn(run.scratch.Path()), std::vector<std::string>{"data.bin"});
}

TEST(FileInstaller, FolderThatCannotBeMadeIsAskedAboutAndRetryGoesOnOnceItCan) {
  ScriptedPrompt prompt;
  FileInstallerRun run(&prompt);
  // A file stands where the target's folder must go.
  const std::string blocker = run.scratch.WriteFile("Docs", "a file, not a folder");
  prompt.failureAnswers = {InUseAnswer::Retry};
  // Trace: question 1 answers Retry and the folder still fails; question 2 deletes the blocker,
  // then answers Retry; the folder is made and the file installed, after two questions in all.
  prompt.onAsk = [&] {
    if (prompt.failures.size() == 2) ::DeleteFileA(blocker.c_str());
  };
  run.Install("Old.txt", run.Path("Docs\\old.txt"));
  EXPECT_EQ(prompt.failures.size(), 2u);
  ASSERT_FALSE(prompt.failures.empty());
  // The prompt names the folder that could not be made, not the file.
  EXPECT_EQ(prompt.failures[0].rfind(run.Path("Docs") + ": ", 0), 0u) << prompt.failures[0];
  EXPECT_EQ(ReadFileBytes(run.Path("Docs\\old.txt")), kOldText);
  EXPECT_TRUE(run.Recorded(run.Path("Docs\\old.txt")));
}

TEST(FileInstaller, OverlongEntryNameOrTargetIsDroppedWithALine) {
  FileInstallerRun run;
  // Both names run past MAX_PATH (260): the entry has 300 characters, the target the scratch path
  // plus 274. Each adds a "Path too long" line and the row is skipped without throwing.
  const std::string longName(300, 'n');
  run.Install(longName, run.Path("short.txt"));
  run.Install("Old.txt", run.Path(std::string(270, 't') + ".txt"));
  ASSERT_EQ(run.errors.Messages().size(), 2u);
  EXPECT_EQ(run.errors.Messages()[0], "Path too long:" + longName);
  // Only the start of the target's line is compared, up to the scratch path.
  EXPECT_EQ(run.errors.Messages()[1].rfind("Path too long:" + run.scratch.Path(), 0), 0u);
  EXPECT_EQ(FilesIn(run.scratch.Path()), std::vector<std::string>{});
}

// Over an earlier installation of the product, the files it listed stay
// the product's, and a shared file is counted once for the product.
TEST(FileInstaller, EarlierInstallationsFilesStayTheProductsAndSharedFilesCountOnce) {
  FileInstallerRun run;
  const std::string ownEarlier = run.scratch.WriteFile("own.txt", "from the earlier installation");
  const std::string users = run.scratch.WriteFile("users.txt", "the user's own");
  const std::string shared = run.scratch.WriteFile("shared.txt", "shared, earlier");
  const std::string sharedNew = run.Path("sharednew.txt");
  // The counts' key is the system's; made for the test when Wine lacks it.
  RegKey counts;
  ASSERT_EQ(::RegCreateKeyExA(HKEY_LOCAL_MACHINE, std::string(kSharedDllsKeyPath).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, counts.Receive(), nullptr),
            ERROR_SUCCESS);
  // Forget clears counts an earlier run may have left, so the asserted numbers start from known
  // values; shared.txt then starts at 2.
  SharedFileCounts::Forget(shared);
  SharedFileCounts::Forget(sharedNew);
  SharedFileCounts::Write(shared, 2);
  UninstallLogContents earlier;
  earlier.sections[static_cast<std::size_t>(uninstall_log_format::Section::AppFiles)] = {ownEarlier};
  earlier.sections[static_cast<std::size_t>(uninstall_log_format::Section::SharedFiles)] = {shared};
  // KeepEarlier makes the earlier record's lists the product's own: own.txt as an application
  // file, shared.txt as a shared file.
  run.log.KeepEarlier(earlier);

  // Mode 7 never replaces, so both files keep their content; own.txt is still recorded because the
  // earlier record lists it, while users.txt is not.
  run.Install("New.txt", ownEarlier, 0, 7);
  run.Install("New.txt", users, 0, 7);
  run.log.SetGroup(FileGroup::Shared);
  // shared.txt is already listed as shared by the earlier record, so its count stays at 2;
  // sharednew.txt gets a first count of 1, and both are listed in SharedFiles.
  run.Install("New.txt", shared, 4, 0);
  run.Install("New.txt", sharedNew, 4, 0);
  EXPECT_TRUE(run.Recorded(ownEarlier));
  EXPECT_FALSE(run.Recorded(users));
  EXPECT_EQ(ReadFileBytes(users), "the user's own");
  EXPECT_EQ(SharedFileCounts::Read(shared), std::optional<std::uint32_t>(2));
  EXPECT_EQ(SharedFileCounts::Read(sharedNew), std::optional<std::uint32_t>(1));
  EXPECT_EQ(run.Entries(uninstall_log_format::Section::SharedFiles), (std::vector<std::string>{shared, sharedNew}));
  SharedFileCounts::Forget(shared);
  SharedFileCounts::Forget(sharedNew);
}

TEST(FileInstaller, TargetComesFromTheRowNotFromTheEntryName) {
  FileInstallerRun run;
  // Whatever the entry is called, the file lands where the row says.
  run.Install("lib/VERSION5.dll", run.Path("plain.dll"));
  EXPECT_EQ(FilesIn(run.scratch.Path()), std::vector<std::string>{"plain.dll"});
}

// The overwrite modes against an installed copy. The installed copy is
// either one of the archive's files with a marker appended (so its
// version stays readable) or a plain text, with its last-write time set.
struct OverwriteCase {
  const char* name;
  int mode;
  const char* entry;            // the archive copy
  const char* installedSource;  // fixture library, or nullptr for a text file
  // 0 leaves the write time the file got when it was written.
  std::uint64_t installedTime;  // 0: leave as written
  // Expected outcome: the archive copy replaced the installed file, and so it is recorded.
  bool replaced;
};

// Noon local time on 1 January of the year, as a UTC FILETIME comparable with the archive entries'
// dates.
std::uint64_t Year(int year) { return UtcOfLocal(year, 1, 1, 12, 0, 0); }

class OverwriteModes : public ::testing::TestWithParam<OverwriteCase> {};

// The cases show that mode 0 always replaces; 1 replaces on the same or a newer archive version
// and keeps a file without a version; 2 replaces only on a newer version; 3 on the same or a later
// archive date; 4 only on a later date; 5 on the same or a newer version, else on a later date; 6,
// with the same version, only on a later date; 7, 99 and -1 never.
TEST_P(OverwriteModes, DecideWhetherTheArchiveCopyReplacesTheInstalledFile) {
  const OverwriteCase& c = GetParam();
  FileInstallerRun run;
  std::string installed;
  // Without a source the installed copy is only the marker text, with no version.
  if (c.installedSource) installed = ReadFileBytes(TestFixture(c.installedSource));
  installed += kExistingMarker;
  const std::string target = run.scratch.WriteFile("target.dat", installed);
  // Set after writing, since writing the file sets its time again.
  if (c.installedTime) SetLastWriteTime(target, c.installedTime);

  run.Install(c.entry, target, 0, c.mode);

  const std::string now = ReadFileBytes(target);
  // The marker is gone exactly when the archive copy replaced the file.
  EXPECT_EQ(now.find(kExistingMarker) == std::string::npos, c.replaced);
  // A file kept, by its version, its date or "never", is not the
  // installation's: whoever could write the folder put it there, and the
  // uninstaller must leave it.
  EXPECT_EQ(run.Recorded(target), c.replaced);
  // No temporary file stays.
  EXPECT_EQ(FilesIn(run.scratch.Path()), std::vector<std::string>{"target.dat"});
}

// Version5.dll is 1.2.0.5 dated 2030, Version7.dll 1.2.0.7 dated 2001;
// New.txt is dated 2030, Old.txt 2001.
const OverwriteCase kOverwriteCases[] = {
    {"Mode0Always", 0, "Old.txt", nullptr, Year(2040), true},
    {"Mode1OlderVersionKept", 1, "Lib/Version5.dll", "version_1_2_0_7.dll", 0, false},
    {"Mode1SameVersionReplaced", 1, "Lib/Version5.dll", "version_1_2_0_5.dll", 0, true},
    {"Mode1NewerVersionReplaced", 1, "Lib/Version7.dll", "version_1_2_0_5.dll", 0, true},
    {"Mode1TextWithoutVersionKept", 1, "New.txt", nullptr, Year(1990), false},
    {"Mode2SameVersionKept", 2, "Lib/Version5.dll", "version_1_2_0_5.dll", 0, false},
    {"Mode2NewerVersionReplaced", 2, "Lib/Version7.dll", "version_1_2_0_5.dll", 0, true},
    {"Mode3LaterDateReplaced", 3, "New.txt", nullptr, Year(2010), true},
    {"Mode3EarlierDateKept", 3, "Old.txt", nullptr, Year(2010), false},
    {"Mode3SameDateReplaced", 3, "Old.txt", nullptr, Year(2001), true},
    {"Mode4SameDateKept", 4, "Old.txt", nullptr, Year(2001), false},
    {"Mode4LaterDateReplaced", 4, "New.txt", nullptr, Year(2010), true},
    {"Mode5OlderVersionButNewerDateReplaced", 5, "Lib/Version5.dll", "version_1_2_0_7.dll", Year(2010), true},
    {"Mode5SameVersionReplacedWhateverTheDate", 5, "Lib/Version7.dll", "version_1_2_0_7.dll", Year(2010), true},
    {"Mode5OlderVersionAndOlderDateKept", 5, "Lib/Version5.dll", "version_1_2_0_7.dll", Year(2040), false},
    {"Mode6SameVersionOlderDateKept", 6, "Lib/Version7.dll", "version_1_2_0_7.dll", Year(2010), false},
    {"Mode6SameVersionNewerDateReplaced", 6, "Lib/Version5.dll", "version_1_2_0_5.dll", Year(2010), true},
    {"Mode7NeverReplaced", 7, "New.txt", nullptr, Year(1990), false},
    {"Mode99NeverReplaced", 99, "New.txt", nullptr, Year(1990), false},
    {"NegativeModeNeverReplaced", -1, "New.txt", nullptr, Year(1990), false},
};

// Each case is named after its name field, so a failing case shows which rule broke.
INSTANTIATE_TEST_SUITE_P(Table, OverwriteModes, ::testing::ValuesIn(kOverwriteCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(FileInstaller, SharedCountsStartAtOneAndGoUpFromAnExistingCount) {
  // The counts' key is the system's; make it for the test when Wine lacks it.
  const std::string keyPath(kSharedDllsKeyPath);
  RegKey key;
  DWORD disposition = 0;
  ASSERT_EQ(::RegCreateKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              key.Receive(), &disposition),
            ERROR_SUCCESS);
  FileInstallerRun run;
  const std::string fresh = run.Path("fresh.dll");
  const std::string counted = run.Path("counted.dll");
  // counted.dll starts with a count of 3, as an existing count from before this installation.
  const DWORD three = 3;
  ::RegSetValueExA(key.Get(), counted.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&three), sizeof three);

  run.Install("Lib/Version5.dll", fresh, 4);
  run.Install("Lib/Version5.dll", counted, 4);
  // Mode 7 keeps the file, yet the shared flag still adds one: fresh goes from 1 to 2, and counted
  // from 3 to 4.
  run.Install("Lib/Version5.dll", fresh, 4, 7);  // kept, yet counted again

  // Reads the DWORD count, or -1 when the value is missing or has another type.
  const auto count = [&](const std::string& name) {
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = 0;
    if (::RegQueryValueExA(key.Get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
      return -1;
    return static_cast<int>(value);
  };
  EXPECT_EQ(count(fresh), 2);
  EXPECT_EQ(count(counted), 4);
  ::RegDeleteValueA(key.Get(), fresh.c_str());
  ::RegDeleteValueA(key.Get(), counted.c_str());
  key.Reset();
  // The key is deleted only when this test created it, so a key the system already had stays.
  if (disposition == REG_CREATED_NEW_KEY) ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, keyPath.c_str());
}

TEST(FileInstaller, SelfRegistrationRunsTheNamedRegistrarWithQuotedPaths) {
  FileInstallerRun run;
  // Each call of the fixture registrar shows up as a line in this file: the quoted registrar, /s,
  // then the quoted target.
  const std::string logPath = run.Path("regsvr32.log");
  ::SetEnvironmentVariableA("PIXORA_REGSVR32_LOG", logPath.c_str());
  ::CreateDirectoryA(run.Path("With Space").c_str(), nullptr);
  const std::string target = run.Path("With Space\\server.dll");
  const std::string unrecorded = run.Path("With Space\\quiet.dll");
  run.Install("Lib/Version5.dll", target, 2);
  // Flag 8 with 2 still runs the registrar but records neither the file nor its registration.
  run.Install("Lib/Version5.dll", unrecorded, 2 | 8);
  ::SetEnvironmentVariableA("PIXORA_REGSVR32_LOG", nullptr);

  const std::string expected = "\"" + TestFixture("Regsvr32.exe") + "\" /s \"" + target + "\"\r\n" + "\"" +
                               TestFixture("Regsvr32.exe") + "\" /s \"" + unrecorded + "\"\r\n";
  EXPECT_EQ(ReadFileBytes(logPath), expected);
  EXPECT_EQ(run.Entries(uninstall_log_format::Section::RegDlls), std::vector<std::string>{target});
  EXPECT_FALSE(run.Recorded(unrecorded));
}

// A library planted in an existing folder with a higher version is kept by
// the overwrite rule; it must not be registered as administrator, nor
// listed for the uninstaller to unregister and delete. The same library
// listed by the product's earlier record is the product's and is.
TEST(FileInstaller, AKeptLibraryIsRegisteredOnlyWhenTheEarlierRecordListsIt) {
  FileInstallerRun run;
  const std::string logPath = run.Path("regsvr32.log");
  ::SetEnvironmentVariableA("PIXORA_REGSVR32_LOG", logPath.c_str());
  const std::string planted = run.scratch.WriteFile("planted.dll", ReadFileBytes(TestFixture("version_1_2_0_7.dll")));
  run.Install("Lib/Version5.dll", planted, 2, 1);
  EXPECT_EQ(ReadFileBytes(logPath), "<missing>");
  EXPECT_FALSE(run.Recorded(planted));
  EXPECT_TRUE(run.Entries(uninstall_log_format::Section::RegDlls).empty());
  EXPECT_EQ(ReadFileBytes(planted), ReadFileBytes(TestFixture("version_1_2_0_7.dll")));

  UninstallLogContents earlier;
  earlier.sections[static_cast<std::size_t>(uninstall_log_format::Section::AppFiles)] = {planted};
  // Once the earlier record lists it, the same kept file is the product's, so it is registered and
  // recorded.
  run.log.KeepEarlier(earlier);
  run.Install("Lib/Version5.dll", planted, 2, 1);
  ::SetEnvironmentVariableA("PIXORA_REGSVR32_LOG", nullptr);
  EXPECT_EQ(ReadFileBytes(logPath), "\"" + TestFixture("Regsvr32.exe") + "\" /s \"" + planted + "\"\r\n");
  EXPECT_TRUE(run.Recorded(planted));
}

// Without a registrar named, the system folder's regsvr32.exe registers;
// the Regsvr32.exe lying beside the running program (the test program's
// stand-in here, a planted one beside setup.exe in a download folder) never
// runs.
TEST(FileInstaller, SelfRegistrationNeverRunsARegistrarBesideTheProgram) {
  ScratchFolder scratch;
  ScriptConfig config("", scratch.Path());
  UninstallLog log = UninstallLog::NoOp();
  ErrorLog errors(log, scratch.Path());
  FileReplacer replacer(config, nullptr, SystemFamily::NT, scratch.Path());
  // No registrar is named here, unlike in FileInstallerRun, so the installer has to take the one
  // in the system folder.
  FileInstaller files(log, errors, ProgressControls{}, replacer, TestArchivePath());
  ASSERT_TRUE(::GetFileAttributesA(TestFixture("Regsvr32.exe").c_str()) != INVALID_FILE_ATTRIBUTES)
      << "no stand-in beside the test program; the test would prove nothing";
  const std::string logPath = scratch.Child("regsvr32.log");
  ::SetEnvironmentVariableA("PIXORA_REGSVR32_LOG", logPath.c_str());
  const std::string target = scratch.Child("server.dll");
  files.ApplyRow("x,Lib/Version5.dll," + target + ",2,0,0");
  ::SetEnvironmentVariableA("PIXORA_REGSVR32_LOG", nullptr);
  // MZ begins every Windows executable, so this shows the library was installed whatever registrar
  // ran.
  EXPECT_EQ(ReadFileBytes(target).substr(0, 2), "MZ") << "the file was not installed";
  // Had the Regsvr32.exe beside the test program run, it would have made this log file; its
  // absence is the proof.
  EXPECT_EQ(::GetFileAttributesA(logPath.c_str()), INVALID_FILE_ATTRIBUTES) << ReadFileBytes(logPath);
}

TEST(FileInstaller, AttributesAreSetOnlyWithTheirFlag) {
  FileInstallerRun run;
  const std::string flagged = run.Path("flagged.txt");
  const std::string plain = run.Path("plain.txt");
  // Attributes apply only with flag 16; the plain row asks for hidden as well but stays visible.
  run.Install("Old.txt", flagged, 16, 0, FILE_ATTRIBUTE_HIDDEN);
  run.Install("Old.txt", plain, 0, 0, FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(::GetFileAttributesA(flagged.c_str()) & FILE_ATTRIBUTE_HIDDEN, DWORD{FILE_ATTRIBUTE_HIDDEN});
  EXPECT_EQ(::GetFileAttributesA(plain.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST(FileInUse, RetryAfterTheOtherProgramLetGoCopiesTheFile) {
  ScriptedPrompt prompt;
  FileInstallerRun run(&prompt);
  const std::string target = run.scratch.WriteFile("busy.txt", "in use");
  // The target is held open by another process without sharing, so copying over it meets a sharing
  // violation.
  HeldFile holder(target);
  ASSERT_TRUE(holder.Holding()) << holder.Failure();
  prompt.answers = {InUseAnswer::Retry};
  // Releasing at the first question frees the file, so the Retry that follows succeeds.
  prompt.onAsk = [&] { holder.Release(); };

  // Flag 32 makes the installer ask through the prompt when the target is in use.
  run.Install("New.txt", target, 32);

  EXPECT_EQ(prompt.asked, std::vector<std::string>{target});
  // The in-use path is stored in the InUseFilePathname variable.
  EXPECT_EQ(run.config.GetVariable("InUseFilePathname"), target);
  EXPECT_EQ(ReadFileBytes(target), kNewText);
  // The copy was made at once, so nothing waits for a restart.
  EXPECT_FALSE(run.replacer.RestartNeeded());
  EXPECT_FALSE(run.files.Pending());
  EXPECT_EQ(FilesIn(run.scratch.Path()), std::vector<std::string>{"busy.txt"});
}

TEST(FileInUse, RetryWhileStillHeldAsksAgain) {
  ScriptedPrompt prompt;
  FileInstallerRun run(&prompt);
  const std::string target = run.scratch.WriteFile("busy.txt", "in use");
  HeldFile holder(target);
  ASSERT_TRUE(holder.Holding()) << holder.Failure();
  // Three questions in all: two Retries meet the file still held, then Abort ends the run.
  prompt.answers = {InUseAnswer::Retry, InUseAnswer::Retry, InUseAnswer::Abort};
  const auto failure = FailureOf([&] { run.Install("New.txt", target, 32); });
  EXPECT_EQ(prompt.asked.size(), 3u);
  // Abort stops the run as a failure naming the file and the system's reason.
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->Path(), target);
  EXPECT_EQ(failure->Reason(), SystemErrorText(ERROR_SHARING_VIOLATION));
  // It schedules nothing, keeps no temporary file, and the row does not count.
  EXPECT_FALSE(run.replacer.RestartNeeded());
  EXPECT_FALSE(run.Recorded(target));
  // Released before reading, since a file held open without sharing cannot be read.
  holder.Release();
  EXPECT_EQ(ReadFileBytes(target), "in use");
  EXPECT_EQ(FilesIn(run.scratch.Path()), std::vector<std::string>{"busy.txt"});
}

TEST(FileInUse, CancelSchedulesTheReplacementAtRestartAndSkipsRegistration) {
  ScriptedPrompt prompt;
  prompt.answers = {InUseAnswer::Cancel};
  FileInstallerRun run(&prompt);
  const std::string logPath = run.Path("regsvr32.log");
  ::SetEnvironmentVariableA("PIXORA_REGSVR32_LOG", logPath.c_str());
  const std::string target = run.scratch.WriteFile("busy.dll", "in use");
  {
    // The holder lets go at the end of this block, after the installer has made its choice.
    HeldFile holder(target);
    ASSERT_TRUE(holder.Holding()) << holder.Failure();
    run.Install("Lib/Version5.dll", target, 32 | 2);
  }
  ::SetEnvironmentVariableA("PIXORA_REGSVR32_LOG", nullptr);
  EXPECT_EQ(prompt.asked.size(), 1u);
  // Cancel schedules the replacement for the next restart: the file is recorded as installed, yet
  // the registrar is not run and RegDlls stays empty.
  EXPECT_TRUE(run.replacer.RestartNeeded());
  EXPECT_TRUE(run.files.Pending());
  EXPECT_TRUE(PendingRenameMentions(target));
  EXPECT_TRUE(run.Recorded(target));
  EXPECT_TRUE(run.Entries(uninstall_log_format::Section::RegDlls).empty());
  EXPECT_EQ(ReadFileBytes(logPath), "<missing>");
  // The system's pending list is shared beyond this test, so the entries made for the scratch
  // folder are taken out again.
  RemovePendingRenamesMentioning(run.scratch.Path());
  EXPECT_FALSE(PendingRenameMentions(run.scratch.Path()));
}

TEST(FileInUse, WithoutTheFlagNobodyIsAskedAndTheRestartTakesOver) {
  ScriptedPrompt prompt;
  prompt.answers = {InUseAnswer::Retry};
  FileInstallerRun run(&prompt);
  const std::string target = run.scratch.WriteFile("busy.txt", "in use");
  {
    HeldFile holder(target);
    ASSERT_TRUE(holder.Holding()) << holder.Failure();
    // With flags 0 nobody is asked, even though a prompt is given; the replacement goes straight
    // to the restart.
    run.Install("New.txt", target, 0);
  }
  EXPECT_TRUE(prompt.asked.empty());
  EXPECT_TRUE(run.replacer.RestartNeeded());
  EXPECT_TRUE(PendingRenameMentions(target));
  RemovePendingRenamesMentioning(run.scratch.Path());
}

TEST(FileInUse, On9xTheReplacementGoesIntoWinInitIni) {
  ScratchFolder windows;
  // An existing WinInit.Ini with another section and one rename already listed: the new line must
  // go at the top of [Rename], with the rest kept.
  windows.WriteFile("WinInit.Ini", "[Other]\r\na=b\r\n[Rename]\r\nNUL=C:\\old.tmp\r\n");
  // The Win9x family with the scratch folder as the Windows folder sends the restart replacement
  // to WinInit.Ini there instead of to the system's pending list.
  FileInstallerRun run(nullptr, SystemFamily::Win9x, windows.Path());
  const std::string target = run.scratch.WriteFile("busy.txt", "in use");
  {
    HeldFile holder(target);
    ASSERT_TRUE(holder.Holding()) << holder.Failure();
    run.Install("New.txt", target, 0);
  }
  EXPECT_TRUE(run.replacer.RestartNeeded());
  // The extracted copy stays next to the target as the restart's source.
  const std::vector<std::string> files = FilesIn(run.scratch.Path());
  ASSERT_EQ(files.size(), 2u);
  // The temporary name is not fixed, so it is found as whichever file is not busy.txt.
  const std::string temporary = run.Path(files[0] == "busy.txt" ? files[1] : files[0]);
  EXPECT_EQ(ReadFileBytes(temporary), kNewText);
  EXPECT_EQ(ReadFileBytes(windows.Child("WinInit.Ini")),
            "[Other]\r\na=b\r\n[Rename]\r\n" + target + "=" + temporary + "\r\nNUL=C:\\old.tmp\r\n");
}

TEST(ReplaceOnRestart, NTMovesTheOldFileToTheFirstFreeNumberedName) {
  ScratchFolder scratch;
  const std::string target = scratch.WriteFile("app.dll", "old");
  // app.dll001 is taken, so the old file goes to the next free number, app.dll002.
  scratch.WriteFile("app.dll001", "taken");
  const std::string temporary = scratch.WriteFile("new.tmp", "new");
  // The target is not held, so the swap happens now and false is returned: the old content moves
  // to the numbered name, the new copy takes the target's name, and only the numbered file is left
  // in the pending list.
  EXPECT_FALSE(ReplaceOnRestartNT(temporary, target));
  EXPECT_EQ(ReadFileBytes(target), "new");
  EXPECT_EQ(ReadFileBytes(scratch.Child("app.dll002")), "old");
  EXPECT_EQ(ReadFileBytes(temporary), "<missing>");
  EXPECT_TRUE(PendingRenameMentions(scratch.Child("app.dll002")));
  RemovePendingRenamesMentioning(scratch.Path());
}

TEST(ReplaceOnRestart, NinexCreatesWinInitIniWithItsSection) {
  ScratchFolder windows;
  // Without a WinInit.Ini, one is made holding just the [Rename] section and this line.
  ReplaceOnRestart9x("C:\\T\\new.tmp", "C:\\App\\app.dll", windows.Path());
  EXPECT_EQ(ReadFileBytes(windows.Child("WinInit.Ini")), "[Rename]\r\nC:\\App\\app.dll=C:\\T\\new.tmp\r\n");
}

TEST(FolderHandler, RecordsEveryLevelItMakes) {
  ScratchFolder scratch;
  UninstallLog log = UninstallLog::Recording({scratch.Path(), "Product", {}, std::nullopt});
  FolderHandler folders(log);
  // A trailing backslash is accepted and only the first field counts; each missing level from A
  // down is made and recorded, parent first.
  folders.ApplyRow(scratch.Child("A\\B\\C\\") + ",ignored");
  folders.ApplyRow(scratch.Child("A\\B\\D"));
  // The comma escape in the field becomes a real comma in the folder name.
  folders.ApplyRow(scratch.Child("A&comma;1"));
  EXPECT_TRUE(FolderExists(scratch.Child("A\\B\\C")));
  EXPECT_EQ(log.Entries(uninstall_log_format::Section::AppDir),
            (std::vector<std::string>{scratch.Child("A"), scratch.Child("A\\B"), scratch.Child("A\\B\\C"),
                                      scratch.Child("A\\B\\D"), scratch.Child("A,1")}));
  // A folder that exists already is not recorded again.
  folders.ApplyRow(scratch.Child("A\\B"));
  EXPECT_EQ(log.Entries(uninstall_log_format::Section::AppDir).size(), 5u);
  // A path without any backslash that cannot be made makes nothing.
  folders.ApplyRow("no*folder");
  EXPECT_EQ(log.Entries(uninstall_log_format::Section::AppDir).size(), 5u);
}

// Notes that a face was found and returns 0, which stops the enumeration at the first match.
int CALLBACK NoteFontFound(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

class FontRegistration : public ::testing::Test {
protected:
  static constexpr char kFontsKey[] = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
  static constexpr char kDisplayName[] = "Pixora Engine Test Sans";
  std::string ValueName() const { return std::string(kDisplayName) + " (TrueType)"; }
  // Unloads every font the test added and deletes its registry value, so a later run finds the
  // display name free.
  void TearDown() override {
    for (const std::string& file : added) ::RemoveFontResourceA(file.c_str());
    HKEY key;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kFontsKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
      ::RegDeleteValueA(key, ValueName().c_str());
      ::RegCloseKey(key);
    }
  }
  std::vector<std::string> added;
};

TEST_F(FontRegistration, TakenNameGetsUnderscoresAndTheFontIsRegisteredAndLoaded) {
  FileInstallerRun run;
  FontHandler fonts(run.files, run.log, run.errors, true);
  ::CreateDirectoryA(run.Path("Fonts").c_str(), nullptr);
  // test.ttf and test_.ttf are taken, so underscores are added before the extension until a name
  // is free: test__.ttf.
  run.scratch.WriteFile("Fonts\\test.ttf", "taken");
  run.scratch.WriteFile("Fonts\\test_.ttf", "taken too");
  // Row fields: the entry (in another letter case than the archive's), the target, flags 0, two
  // empty fields, then the display name.
  const std::string row = "x,fonts/testsans.TTF," + run.Path("Fonts\\test.ttf") + ",0,,," + kDisplayName;
  fonts.ApplyRow(row);
  const std::string installed = run.Path("Fonts\\test__.ttf");
  added.push_back(installed);
  // A TrueType file begins with version 1.0 of its table directory.
  const std::string bytes = ReadFileBytes(installed);
  // The font fixture is over 100000 bytes, so a short file in its place would fail here.
  ASSERT_GT(bytes.size(), 100000u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\0\1\0\0", 4));
  std::string value;
  ASSERT_TRUE(
      RegistryAccess::GetValueText(RootMachine, "Microsoft\\Windows NT\\CurrentVersion\\Fonts", ValueName(), value));
  // The registry value holds the file name only, not its full path.
  EXPECT_EQ(value, "test__.ttf");
  // The Fonts entry pairs the installed file with its registry value name.
  EXPECT_EQ(run.Entries(uninstall_log_format::Section::Fonts), std::vector<std::string>{installed + "," + ValueName()});
  // The system knows the face now.
  HDC screen = ::GetDC(nullptr);
  LOGFONTA wanted{};
  // The face is looked up by its family name, which differs from the display name given in the
  // row.
  lstrcpyA(wanted.lfFaceName, "DejaVu Sans");
  bool found = false;
  ::EnumFontFamiliesExA(screen, &wanted, &NoteFontFound, reinterpret_cast<LPARAM>(&found), 0);
  ::ReleaseDC(nullptr, screen);
  EXPECT_TRUE(found);

  // Registered already: the next row with that name extracts and records nothing.
  fonts.ApplyRow("x,fonts/testsans.ttf," + run.Path("Fonts\\again.ttf") + ",0,,," + kDisplayName);
  EXPECT_EQ(ReadFileBytes(run.Path("Fonts\\again.ttf")), "<missing>");
  EXPECT_EQ(run.Entries(uninstall_log_format::Section::Fonts).size(), 1u);
}

}  // namespace
