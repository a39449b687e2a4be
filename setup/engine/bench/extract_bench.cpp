// Extraction throughput of FileInstaller, without the installation's pace:
// every entry named in a list file is installed as a new file row into an
// empty folder, through the same code as an installation (temporary file
// beside the target, CRC check, move into place, step bar per block).
//
//   setup_extract_bench <archive> <output folder> <entry list>
//
// Prints the files, bytes and seconds of the extraction alone.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/config/setup_config_core.h"
#include "engine/error_log.h"
#include "engine/file_installer.h"
#include "engine/file_replacer.h"
#include "engine/uninstall_log.h"
#include "support/file_exception.h"

namespace {

// The configuration is only asked for the in-use question, which an empty
// output folder never raises.
class NoSystem : public SetupEnvironment {
public:
  std::string ProgramFolder() override { return "."; }
  std::optional<std::string> CurrentVersionValue(const std::string&) override { return std::nullopt; }
  std::string WindowsFolder() override { return "."; }
  std::string SystemFolder() override { return "."; }
  std::string TempFolder() override { return ".\\"; }
  std::string ShellFolder(int) override { return std::string(); }
  bool IsNT() override { return true; }
  SettingsText LoadSettings(const std::string&, const std::string& name) override {
    throw FileException(name, FileException::CannotOpen);
  }
  bool FileExists(const std::string&) override { return true; }
};

std::vector<std::string> ReadLines(const char* path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

std::string TargetFor(const std::string& folder, std::string entry) {
  for (char& c : entry)
    if (c == '/') c = '\\';
  return folder + "\\" + entry;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: setup_extract_bench <archive> <output folder> <entry list>\n");
    return 2;
  }
  const std::vector<std::string> entries = ReadLines(argv[3]);
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
  ::InitCommonControlsEx(&controls);
  // A real step bar, as on the progress page, so that the per-block
  // progress is part of the measure.
  HWND bar = ::CreateWindowExA(0, PROGRESS_CLASSA, "", WS_POPUP, 0, 0, 300, 20, nullptr, nullptr,
                               ::GetModuleHandleA(nullptr), nullptr);

  SetupConfigCore config(std::make_unique<NoSystem>());
  UninstallLog log = UninstallLog::Recording({argv[2], "Benchmark", {}, std::nullopt});
  ErrorLog errors(log, argv[2]);
  FileReplacer replacer(config, nullptr, SystemFamily::NT, ".");
  try {
    FileInstaller files(log, errors, ProgressControls{nullptr, bar, nullptr}, replacer, argv[1], "");
    LARGE_INTEGER frequency, start, end;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&start);
    for (const std::string& entry : entries) files.ApplyRow("1," + entry + "," + TargetFor(argv[2], entry) + ",0,0");
    ::QueryPerformanceCounter(&end);
    const double seconds = static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart;
    const std::size_t installed = log.Entries(uninstall_log_format::Section::AppFiles).size() - 1;
    std::printf("files %lu of %lu\nseconds %.3f\n", static_cast<unsigned long>(installed),
                static_cast<unsigned long>(entries.size()), seconds);
    return installed == entries.size() ? 0 : 1;
  } catch (const FileException& e) {
    std::fprintf(stderr, "cannot open %s\n", e.Name().c_str());
    return 1;
  }
}
