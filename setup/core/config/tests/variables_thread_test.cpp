// Two threads on one configuration, as in setup.exe while files are being
// installed: the installation thread writes the file-in-use path, reads
// folders and flags and expands rows (reading names that do not exist
// among them); the window thread reads the exit confirmation's texts, the
// in-use path and changes a folder. Built with ThreadSanitizer, which ends
// the run with a report on the first unguarded access; the checks below
// catch torn or invented values and names that reading created.
//
// No test framework: the sanitizer build cannot link the ones built with
// the other sanitizers.
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "core/config/tests/fake_environment.h"

namespace {

constexpr int kRounds = 20000;
constexpr int kMissingNames = 64;

std::atomic<int> failures{0};

void Check(bool condition, const char* what) {
  if (!condition && failures.fetch_add(1) < 10) std::fprintf(stderr, "failed: %s\n", what);
}

std::string InUsePath(int round) { return "C:\\Program Files\\Pixora\\file" + std::to_string(round) + ".dll"; }

// An in-use path as the installation thread writes them: empty before the
// first, else whole.
bool IsWholeInUsePath(const std::string& value) {
  if (value.empty()) return true;
  const std::string prefix = "C:\\Program Files\\Pixora\\file";
  if (value.compare(0, prefix.size(), prefix) != 0 || value.size() < prefix.size() + 5) return false;
  if (value.compare(value.size() - 4, 4, ".dll") != 0) return false;
  for (std::size_t i = prefix.size(); i + 4 < value.size(); ++i)
    if (value[i] < '0' || value[i] > '9') return false;
  return true;
}

void InstallationThread(SetupConfigCore& config) {
  for (int round = 0; round < kRounds; ++round) {
    config.SetVariable("InUseFilePathname", InUsePath(round));
    const std::string appDir = config.AppDir();
    Check(appDir == "C:\\Apps\\Pixora" || appDir == "D:\\Pixora", "the folder is one of the two written");
    Check(config.GetVariable("Missing" + std::to_string(round % kMissingNames)).empty(), "a missing name reads empty");
    Check(config.GetVariableNumber("Missing0", 10) == 0, "a missing number reads 0");
    std::string row = "%AppDir%\\Bin\\pixora.exe";
    config.ExpandVariables(row);
    Check(row == appDir + "\\Bin\\pixora.exe" || row == "C:\\Apps\\Pixora\\Bin\\pixora.exe" ||
              row == "D:\\Pixora\\Bin\\pixora.exe",
          "an expanded row holds a whole folder");
    Check(config.GetVariableBool("CreateDesktopIcon"), "the icon flag stays yes");
  }
}

void WindowThread(SetupConfigCore& config) {
  for (int round = 0; round < kRounds; ++round) {
    Check(config.GetVariable("ExitSetupText1") == "Leave Pixora Setup now?", "the exit text is whole");
    Check(IsWholeInUsePath(config.GetVariable("InUseFilePathname")), "the in-use path is whole");
    config.SetAppDir(round % 2 ? "D:\\Pixora" : "C:\\Apps\\Pixora");
    Check(!config.HasVariable("Missing" + std::to_string(round % kMissingNames)), "reading created no name");
  }
}

}  // namespace

int main() {
  FakeSystem system;
  system.files["Setup.ini"] = CrLf({
      "[GENERAL_INFO]",
      "ProductName=Pixora",
      "[SETUP_INFO]",
      "DefaultInstallationPath=C:\\Apps\\Pixora",
      "[DIALOGS]",
      "FinishDialog=Yes",
  });
  system.files["English.dat"] = CrLf({
      "[EXIT_SETUP_DIALOG]",
      "Static1=Leave %ProductName% Setup now?",
  });
  LoadedConfig config(system);
  config.SetAppDir("C:\\Apps\\Pixora");
  Check(config.GetVariable("ExitSetupText1") == "Leave Pixora Setup now?", "the exit text is loaded");

  std::thread installation(InstallationThread, std::ref(config));
  std::thread window(WindowThread, std::ref(config));
  installation.join();
  window.join();

  Check(config.GetVariable("InUseFilePathname") == InUsePath(kRounds - 1), "the last in-use path stays");
  for (int i = 0; i < kMissingNames; ++i)
    Check(!config.HasVariable("Missing" + std::to_string(i)), "no missing name was created");
  if (failures.load() != 0) {
    std::fprintf(stderr, "%d checks failed\n", failures.load());
    return 1;
  }
  std::puts("two threads, one configuration: no conflict");
  return 0;
}
