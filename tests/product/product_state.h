#pragma once
// What Pixora's installation touches on a machine, read from outside: the
// folders and registry keys the package writes to, the shared copy of the
// JPEG writer and its count, and a snapshot of all of it that two moments
// can be compared by. Narrow API, like the installer.

#include <windows.h>

#include <iterator>
#include <string>
#include <vector>

namespace product {

// Where the package installs, as the installer resolves its variables.
struct ProductPlaces {
  std::string appDir;  // %ProgramFiles%\Pixora
  std::string programFiles;
  std::string startMenuPrograms;
  std::string programFolder;  // %StartMenuPrograms%\Pixora
  std::string desktop;
  std::string appData;
  std::string quickLaunch;  // %ApplicationData%\Microsoft\Internet Explorer\Quick Launch
  std::string systemFolder;
  std::string sharedJpegWriter;  // %WinSysDir%\SaveJPG.dll
};
ProductPlaces FindProductPlaces();

constexpr char kProductKey[] = "SOFTWARE\\Pixora";
constexpr char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Pixora";
// Every value of the product's entry in the list of installed programs.
constexpr const char* kRegistrationValueNames[] = {
    "DisplayName",     "UninstallString", "QuietUninstallString", "DisplayVersion", "Publisher", "DisplayIcon",
    "InstallLocation", "EstimatedSize",   "InstallDate",          "URLInfoAbout",   "HelpLink",  "NoModify",
    "NoRepair"};
// The extensions the package offers Pixora for under "Open with", and the
// values it writes for that: FriendlyAppName and the open command of its
// application key, one SupportedTypes value and one OpenWithProgids value
// per extension, its ProgID's name, icon and open command.
constexpr const char* kPictureExtensions[] = {".jpg", ".jpeg", ".jpe", ".bmp", ".png", ".gif", ".tif", ".tiff"};
constexpr const char kApplicationKey[] = "Applications\\pixora.exe";
constexpr const char kPictureProgId[] = "Pixora.Picture";
constexpr std::size_t kOpenWithValueCount = 2 * std::size(kPictureExtensions) + 5;
constexpr char kSharedDllsKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

std::string ReadBytes(const std::string& path);
bool WriteBytes(const std::string& path, const std::string& bytes);
bool PathExists(const std::string& path);
// Every file and folder below `folder`, as paths relative to it; folders end
// in "\".
std::vector<std::string> TreeOf(const std::string& folder);
void RemoveTree(const std::string& folder);

// An HKLM string value, or nothing.
bool ReadMachineText(const char* key, const char* name, std::string& value);
bool MachineKeyExists(const char* key);
// Every value of an HKLM key as "name=type:data" lines, sorted.
std::vector<std::string> MachineValues(const char* key);
std::vector<std::string> MachineSubkeys(const char* key);
// The shared count of a path: -1 when there is none.
long SharedCount(const std::string& path);
void SetSharedCount(const std::string& path, long count);  // -1 removes it
void DeleteMachineTree(const char* key);

// All the places above in one list of lines, to compare before and after.
std::vector<std::string> Snapshot(const ProductPlaces& places);

// Waits until no uninstaller (nor its copy that removes the uninstaller's
// file after its end) runs any more; ends those that outlast the wait.
void EndUninstallers();

// Takes away everything an installation of Pixora may have left, so that a
// test starts from a machine without it.
void ForgetPixora(const ProductPlaces& places);

}  // namespace product
