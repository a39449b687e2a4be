// The removal plan worked out from setup.log: which steps, in which order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/uninstall_log_format.h"
#include "uninstall/removal_plan.h"
#include "uninstall/uninstall_log_check.h"

namespace fmt = uninstall_log_format;
using fmt::Section;

namespace {

// Both paths are passed to BuildRemovalPlan as the log's and the uninstaller's own. When AppFiles
// lists either of them, it is not planned as a "file" step. Both come at the end as the "log" and
// "self" steps instead, even when the listing differs in case.
constexpr char kLogPath[] = "C:\\App\\setup.log";
constexpr char kSelfPath[] = "C:\\App\\uninstall.exe";

// Only the named sections are filled. Each one is indexed by its enum value, and every other
// section keeps its default empty contents. If a section is named twice, the later lines replace
// the earlier ones.
UninstallLogContents LogOf(std::initializer_list<std::pair<Section, std::vector<std::string>>> sections) {
  UninstallLogContents log;
  for (const auto& [section, lines] : sections) log.sections[static_cast<std::size_t>(section)] = lines;
  return log;
}

// One step as a short text, so that a whole plan compares as a list.
std::string Brief(const RemovalStep& step) {
  // Each kind gets its own leading word and only the fields it uses. A whole plan then reads as a
  // list such as {"file C:\\App\\a.txt", "log ...", "self ..."}, and EXPECT_EQ prints which step
  // differs.
  switch (step.kind) {
    case StepKind::RunBeforeUninstall: return "run " + step.text;
    case StepKind::Unregister: return "unregister " + step.path;
    case StepKind::RemoveFont: return "font " + step.path + " " + step.name;
    case StepKind::ReleaseSharedFile: return "shared " + step.path;
    case StepKind::RemoveFile: return "file " + step.path;
    case StepKind::DeleteValue: return "value " + step.root + " " + step.key + " " + step.name;
    // The type is printed as a decimal number before a colon and the data. For example, type 1
    // with "dark" gives "1:dark", so a restore that keeps the name but changes the type or bytes
    // no longer compares equal.
    case StepKind::RestoreValue:
      return "restore " + step.root + " " + step.key + " " + step.name + " " + std::to_string(step.valueType) + ":" +
             step.data;
    case StepKind::DeleteKey: return "key " + step.root + " " + step.key;
    case StepKind::DeleteLog: return "log " + step.path;
    case StepKind::RemoveSelf: return "self " + step.path;
    case StepKind::RemoveFolder: return "folder " + step.path;
  }
  // Reached only for a kind outside the enumerators handled above, and such a step compares
  // unequal to every expected text.
  return "?";
}

// Uses the overload without earlier values, so every listed registry value is planned as a plain
// delete.
std::vector<std::string> Plan(const UninstallLogContents& log) {
  std::vector<std::string> out;
  for (const RemovalStep& step : BuildRemovalPlan(log, kLogPath, kSelfPath)) out.push_back(Brief(step));
  return out;
}

// Every plan here ends with the log and then the uninstaller, even for an empty log, and any
// folders follow these two.
const std::vector<std::string> kEnd = {std::string("log ") + kLogPath, std::string("self ") + kSelfPath};

// Appends the fixed ending and then the folders. Expected lists therefore state that folders are
// removed only after the log and the uninstaller itself.
std::vector<std::string> WithEnd(std::vector<std::string> steps, const std::vector<std::string>& folders = {}) {
  steps.insert(steps.end(), kEnd.begin(), kEnd.end());
  steps.insert(steps.end(), folders.begin(), folders.end());
  return steps;
}

// The name becomes the test's name through the lambda at the end of the instantiation. It must
// therefore use only letters, digits and underscores.
struct PlanCase {
  const char* name;
  UninstallLogContents log;
  std::vector<std::string> expected;
};

class RemovalPlanCase : public testing::TestWithParam<PlanCase> {};

// The whole lists are compared, so both the steps and their order must match.
TEST_P(RemovalPlanCase, PlansTheStepsInOrder) { EXPECT_EQ(Plan(GetParam().log), GetParam().expected); }

// Among the cases: duplicates are found case-insensitively and without a trailing backslash, so
// "C:\\App\\" repeats "C:\\App". A value is a duplicate only within the same root, which is why
// HKLM stays beside HKCU. Keys and folders go deepest first, while equal depths keep log order.
// "&comma;" in a log field turns back into a comma. An empty BeforeUninstall command plans no run
// step.
INSTANTIATE_TEST_SUITE_P(
    Logs, RemovalPlanCase,
    testing::Values(
        PlanCase{"empty_log_removes_only_itself", LogOf({}), WithEnd({})},
        PlanCase{"everything_in_its_place",
                 LogOf({{Section::RunApps, {"BeforeUninstall=C:\\App\\stop.exe,-quit"}},
                        {Section::RegDlls, {"C:\\App\\demo.ocx"}},
                        {Section::Fonts, {"C:\\Windows\\Fonts\\demo.ttf,Demo (TrueType)"}},
                        {Section::SharedFiles, {"C:\\Common\\shared.dll"}},
                        {Section::StdFiles, {"C:\\Windows\\System32\\demo.sys"}},
                        {Section::AppFiles, {"C:\\App\\demo.ocx", "C:\\App\\demo.exe", kSelfPath, kLogPath}},
                        {Section::RegValues, {"HKLM,Software\\Demo,Path"}},
                        {Section::RegEntry, {"HKLM,Software\\Demo"}},
                        {Section::AppFolders, {"C:\\Common"}},
                        {Section::AppDir, {"C:\\App"}}}),
                 WithEnd({"run C:\\App\\stop.exe,-quit", "unregister C:\\App\\demo.ocx",
                          "font C:\\Windows\\Fonts\\demo.ttf Demo (TrueType)", "shared C:\\Common\\shared.dll",
                          "file C:\\Windows\\System32\\demo.sys", "file C:\\App\\demo.ocx", "file C:\\App\\demo.exe",
                          "value HKLM Software\\Demo Path", "key HKLM Software\\Demo"},
                         {"folder C:\\Common", "folder C:\\App"})},
        PlanCase{"log_and_self_in_other_case_are_still_theirs",
                 LogOf({{Section::AppFiles, {"c:\\app\\UNINSTALL.EXE", "C:\\APP\\Setup.Log", "C:\\App\\a.txt"}}}),
                 WithEnd({"file C:\\App\\a.txt"})},
        PlanCase{"duplicates_are_planned_once",
                 LogOf({{Section::AppFiles, {"C:\\App\\a.txt", "C:\\APP\\A.TXT"}},
                        {Section::RegValues, {"HKCU,Software\\D,V", "HKCU,software\\d,v", "HKLM,Software\\D,V"}},
                        {Section::RegEntry, {"HKCU,Software\\D", "HKCU,Software\\D"}},
                        {Section::AppDir, {"C:\\App", "C:\\App\\"}}}),
                 WithEnd({"file C:\\App\\a.txt", "value HKCU Software\\D V", "value HKLM Software\\D V",
                          "key HKCU Software\\D"},
                         {"folder C:\\App"})},
        PlanCase{"a_shared_file_is_not_deleted_again_as_an_application_file",
                 LogOf({{Section::SharedFiles, {"C:\\App\\s.dll"}}, {Section::AppFiles, {"C:\\App\\s.dll"}}}),
                 WithEnd({"shared C:\\App\\s.dll"})},
        PlanCase{"file_type_keys_deepest_first",
                 LogOf({{Section::RegEntry,
                         {"HKCR,.pxr", "HKCR,Pixora.Picture", "HKCR,Pixora.Picture\\shell",
                          "HKCR,Pixora.Picture\\shell\\open", "HKCR,Pixora.Picture\\shell\\open\\command",
                          "HKCR,Pixora.Picture\\shell\\open\\command"}}}),
                 WithEnd({"key HKCR Pixora.Picture\\shell\\open\\command", "key HKCR Pixora.Picture\\shell\\open",
                          "key HKCR Pixora.Picture\\shell", "key HKCR .pxr", "key HKCR Pixora.Picture"})},
        PlanCase{"folders_of_both_lists_deepest_first",
                 LogOf({{Section::AppFolders, {"C:\\App\\Menu", "C:\\Start\\Programs\\Demo"}},
                        {Section::AppDir, {"C:\\App\\Docs\\Old", "C:\\App\\Docs", "C:\\App"}}}),
                 WithEnd({}, {"folder C:\\Start\\Programs\\Demo", "folder C:\\App\\Docs\\Old", "folder C:\\App\\Menu",
                              "folder C:\\App\\Docs", "folder C:\\App"})},
        PlanCase{
            "registered_file_is_unregistered_then_deleted",
            LogOf({{Section::RegDlls, {"C:\\App\\x.dll", "C:\\App\\X.DLL"}}, {Section::AppFiles, {"C:\\App\\x.dll"}}}),
            WithEnd({"unregister C:\\App\\x.dll", "file C:\\App\\x.dll"})},
        PlanCase{"an_empty_before_uninstall_runs_nothing", LogOf({{Section::RunApps, {"BeforeUninstall="}}}),
                 WithEnd({})},
        PlanCase{"commas_in_names",
                 LogOf({{Section::RegValues, {"HKU,S-1\\A&comma;B,N&comma;M"}},
                        {Section::Fonts, {"C:\\F\\a&comma;b.ttf,A&comma;B (TrueType)"}}}),
                 WithEnd({"font C:\\F\\a,b.ttf A,B (TrueType)", "value HKU S-1\\A,B N,M"})}),
    [](const testing::TestParamInfo<PlanCase>& param) { return std::string(param.param.name); });

// An existing value is recorded with type 1 and its data. A missing one gets type 0 and empty
// data, which these tests expect to be planned as a delete.
EarlierValue Before(const char* root, const char* key, const char* name, bool existed, std::string data = {}) {
  return EarlierValue{root, key, name, existed, existed ? 1u : 0u, std::move(data)};
}

// Records are added one by one, then passed to the overload that consults them for every registry
// value it plans.
std::vector<std::string> PlanWith(const UninstallLogContents& log, const std::vector<EarlierValue>& before) {
  EarlierValues earlier;
  for (const EarlierValue& value : before) earlier.Add(value);
  std::vector<std::string> out;
  for (const RemovalStep& step : BuildRemovalPlan(log, kLogPath, kSelfPath, earlier)) out.push_back(Brief(step));
  return out;
}

// A file type over .txt / txtfile, which were there before: the keys are
// not the installation's (not listed), the default values go back; a
// setting the script overwrote goes back, one it made goes, and the keys
// it made are tried after every value.
TEST(RemovalPlan, ValuesThatWereThereBeforeArePutBackTheOthersDeleted) {
  // The log lists three values and one key. Of the earlier records, only the Demo and Shared ones
  // match its values.
  const UninstallLogContents log = LogOf(
      {{Section::RegValues, {"HKCU,Software\\Demo,Made", "HKCU,Software\\Shared,Theme", "HKLM,Software\\X,Plain"}},
       {Section::RegEntry, {"HKCU,Software\\Demo"}}});
  // Per record: the listed Made never existed, so it is deleted. Theme matches the listed value
  // despite its different case and goes back as "1:dark" under the log's spelling. The two
  // existing HKCR defaults are restored although the log does not list them. The missing HKCR
  // default is deleted.
  const std::vector<EarlierValue> before = {
      Before("HKCR", ".txt", "(Default)", true, "txtfile"),
      Before("HKCR", "txtfile\\shell\\open\\command", "(Default)", true, "notepad %1"),
      Before("HKCU", "software\\shared", "THEME", true, "dark"),
      Before("HKCU", "Software\\Demo", "Made", false),
      Before("HKCR", "Demo.Document", "(Default)", false),
      // Named by the record alone outside HKCR: no file type wrote these,
      // so they are neither put back nor deleted.
      Before("HKLM", "Software\\Microsoft\\Windows\\CurrentVersion\\Run", "Planted", true, "C:\\x.exe"),
      Before("HKCU", "Software\\Other", "Unlisted", false),
  };
  // Order: the log's values in log order, then the unlisted HKCR records in record order, then the
  // keys. Plain has no record and is deleted as usual.
  EXPECT_EQ(PlanWith(log, before),
            WithEnd({"value HKCU Software\\Demo Made", "restore HKCU Software\\Shared Theme 1:dark",
                     "value HKLM Software\\X Plain", "restore HKCR .txt (Default) 1:txtfile",
                     "restore HKCR txtfile\\shell\\open\\command (Default) 1:notepad %1",
                     "value HKCR Demo.Document (Default)", "key HKCU Software\\Demo"}));
}

// With an empty record, the overload with earlier values plans exactly what the one without them
// plans.
TEST(RemovalPlan, WithoutARecordEveryListedValueIsDeletedAsBefore) {
  const UninstallLogContents log = LogOf({{Section::RegValues, {"HKCU,Software\\Shared,Theme"}}});
  EXPECT_EQ(PlanWith(log, {}), WithEnd({"value HKCU Software\\Shared Theme"}));
}

// Type 3 with three bytes, one of them zero. The length-taking string constructor keeps that zero
// byte, so the test shows the data survives unshortened.
TEST(RemovalPlan, RestoredValueKeepsItsTypeAndBytes) {
  EarlierValues earlier;
  earlier.Add(EarlierValue{"HKLM", "Software\\X", "Bytes", true, 3, std::string("\x00\xff\x01", 3)});
  // The log lists a single value, so the restore must be the first step, ahead of the log and self
  // steps.
  const std::vector<RemovalStep> plan =
      BuildRemovalPlan(LogOf({{Section::RegValues, {"HKLM,Software\\X,Bytes"}}}), kLogPath, kSelfPath, earlier);
  ASSERT_GE(plan.size(), 1u);
  EXPECT_EQ(plan[0].kind, StepKind::RestoreValue);
  EXPECT_EQ(plan[0].hive, RegistryHive::LocalMachine);
  EXPECT_EQ(plan[0].valueType, 3u);
  EXPECT_EQ(plan[0].data, std::string("\x00\xff\x01", 3));
  EXPECT_EQ(DescribeStep(plan[0]), "HKLM\\Software\\X\\Bytes");
}

// The hive is derived from each root name. The four values keep log order, so index i belongs to
// the i-th root given.
TEST(RemovalPlan, RegistryStepsCarryTheirHive) {
  const std::vector<RemovalStep> plan = BuildRemovalPlan(
      LogOf({{Section::RegValues, {"HKCR,a,b", "HKCU,a,b", "HKLM,a,b", "HKU,a,b"}}}), kLogPath, kSelfPath);
  ASSERT_GE(plan.size(), 4u);
  EXPECT_EQ(plan[0].hive, RegistryHive::ClassesRoot);
  EXPECT_EQ(plan[1].hive, RegistryHive::CurrentUser);
  EXPECT_EQ(plan[2].hive, RegistryHive::LocalMachine);
  EXPECT_EQ(plan[3].hive, RegistryHive::Users);
}

// The log the installer writes for a real run, through the checker: the
// whole road from bytes to steps.
TEST(RemovalPlan, FromTheBytesOfAnInstallersLog) {
  // The listing sections start after the application name and fifteen empty lines. This text is
  // the layout the checker accepts, as the assertion below requires.
  std::string text = "[COMMON]\r\nApplication_Name=Pixora\r\n";
  for (int i = 0; i < 15; ++i) text += "\r\n";
  text +=
      "[SHAREDFILES]\r\n[STDFILES]\r\n[APPFILES]\r\nC:\\Pixora\\uninstall.exe\r\nC:\\Pixora\\pixora.exe\r\n"
      "C:\\Pixora\\setup.log\r\n[APPFOLDERS]\r\n[FONTS]\r\n[APPDIR]\r\nC:\\Pixora\r\n[REGVALUES]\r\n"
      "HKLM,SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Pixora,UninstallString\r\n"
      "HKLM,SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Pixora,DisplayName\r\n[REGENTRY]\r\n"
      "HKLM,SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Pixora\r\n[REGDLLS]\r\n[RUNAPPS]\r\n";
  // The text is scrambled in place before checking. The test therefore passes through the
  // checker's reading of the scrambled form, not just plain text.
  fmt::ScrambleLog(text);
  const CheckedLog checked = CheckUninstallLog(text);
  // On failure, the checker's own explanation is printed, so a broken layout shows why it was
  // refused.
  ASSERT_TRUE(checked.contents) << checked.problem;
  std::vector<std::string> steps;
  // The log's own paths are given as log and self. The listed uninstall.exe and setup.log
  // therefore leave the file steps and reappear as the log and self steps.
  for (const RemovalStep& step :
       BuildRemovalPlan(*checked.contents, "C:\\Pixora\\setup.log", "C:\\Pixora\\uninstall.exe"))
    steps.push_back(Brief(step));
  const std::string key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Pixora";
  // Empty sections add nothing. The single AppDir folder comes last, after the log and self steps.
  EXPECT_EQ(steps, (std::vector<std::string>{"file C:\\Pixora\\pixora.exe", "value HKLM " + key + " UninstallString",
                                             "value HKLM " + key + " DisplayName", "key HKLM " + key,
                                             "log C:\\Pixora\\setup.log", "self C:\\Pixora\\uninstall.exe",
                                             "folder C:\\Pixora"}));
}

// One step is reused across kinds. Changing it to a key drops the name from the description, so a
// key is described as root\key and a value as root\key\name.
TEST(RemovalPlan, DescribesEachStepByWhatItWorksOn) {
  RemovalStep value;
  value.kind = StepKind::DeleteValue;
  value.root = "HKLM";
  value.key = "Software\\Demo";
  value.name = "Path";
  EXPECT_EQ(DescribeStep(value), "HKLM\\Software\\Demo\\Path");
  value.kind = StepKind::DeleteKey;
  EXPECT_EQ(DescribeStep(value), "HKLM\\Software\\Demo");
  RemovalStep file;
  file.kind = StepKind::RemoveFile;
  file.path = "C:\\a.txt";
  EXPECT_EQ(DescribeStep(file), "C:\\a.txt");
}

}  // namespace

namespace {

// The digests are values of the registration the log does not list; they
// go after the log's values and before the first key, so that the
// registration's key can go.
TEST(RemovalPlan, TheRecordDigestsGoBeforeTheKeys) {
  // The same key that the log lists for its value and its key, so the digest steps land beside
  // them.
  const char kKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Pixora";
  const UninstallLogContents log = LogOf({{Section::RegValues, {std::string("HKLM,") + kKey + ",DisplayName"}},
                                          {Section::RegEntry, {std::string("HKLM,") + kKey}}});
  std::vector<RemovalStep> plan = BuildRemovalPlan(log, kLogPath, kSelfPath);
  // Adds deletes for two more values under HKLM and this key, placed after the log's values and
  // before the first key delete. Without this ordering, the key would still hold these values when
  // its delete is tried.
  AddRecordDigestSteps(plan, kKey);
  std::vector<std::string> brief;
  for (const RemovalStep& step : plan) brief.push_back(Brief(step));
  EXPECT_EQ(brief,
            WithEnd({std::string("value HKLM ") + kKey + " DisplayName",
                     std::string("value HKLM ") + kKey + " SetupLogSHA256",
                     std::string("value HKLM ") + kKey + " SetupRegLogSHA256", std::string("key HKLM ") + kKey}));
  // Without keys in the log, they go before the log itself.
  std::vector<RemovalStep> bare = BuildRemovalPlan(LogOf({}), kLogPath, kSelfPath);
  AddRecordDigestSteps(bare, kKey);
  ASSERT_EQ(bare.size(), 4u);
  EXPECT_EQ(Brief(bare[0]), std::string("value HKLM ") + kKey + " SetupLogSHA256");
  EXPECT_EQ(bare[2].kind, StepKind::DeleteLog);
}

}  // namespace
