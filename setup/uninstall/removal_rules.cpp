/*
 * Plain string rules for the uninstaller, with no system calls: paths compare and measure depth
 * through one shared normalisation (the last backslash dropped, ASCII letters folded), which the
 * plan, the restart scheduling and the run-lock name all rely on. A second group builds and checks
 * the after-exit request. The copy's command line is written by AfterExitCommandLine and read back
 * by ParseAfterExitArguments, and the name of its private folder is checked by
 * IsPrivateFolderName.
 */
#include "uninstall/removal_rules.h"

#include <algorithm>

namespace {

// Folds only ASCII letters; any other byte, including non-ASCII ones, must match exactly.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The size above 3 keeps a drive root such as "C:\" whole, while "C:\App\" becomes "C:\App".
std::string_view WithoutTrailingSlash(std::string_view path) {
  if (path.size() > 3 && path.back() == '\\') path.remove_suffix(1);
  return path;
}

}  // namespace

bool IsFullPath(std::string_view path) {
  const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (path.size() >= 3 && isLetter(path[0]) && path[1] == ':' && path[2] == '\\') return true;
  // Needs "\\", a server name of one character or more, a backslash and the first character of a
  // share name: "\\s\x" is the shortest that passes.
  if (path.size() < 5 || path.compare(0, 2, "\\\\") != 0) return false;
  // A server name, a backslash and a share name at least.
  const std::size_t server = path.find('\\', 2);
  return server != std::string_view::npos && server > 2 && server + 1 < path.size() && path[server + 1] != '\\';
}

bool SamePath(std::string_view a, std::string_view b) {
  a = WithoutTrailingSlash(a);
  b = WithoutTrailingSlash(b);
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

// "C:\A\B\" counts 2, the same as "C:\A\B"; key paths are given a leading backslash by the plan so
// that a top key counts 1.
std::size_t PathDepth(std::string_view path) {
  path = WithoutTrailingSlash(path);
  return static_cast<std::size_t>(std::count(path.begin(), path.end(), '\\'));
}

// Example: a count of 3 becomes 2; no count, 1 or less gives 0; anything above the 32-bit range is
// held at 0xFFFFFFFF.
std::uint32_t SharedCountAfterRelease(std::optional<std::int64_t> count) {
  if (!count || *count <= 1) return 0;
  return static_cast<std::uint32_t>(std::min<std::int64_t>(*count - 1, 0xFFFFFFFFll));
}

// Example: data "arial.ttf" matches the path "C:\Windows\Fonts\Arial.ttf" through the name split
// off by SplitAtLastBackslash.
bool FontEntryNamesFile(std::string_view entryData, std::string_view fontPath) {
  return SamePath(entryData, SplitAtLastBackslash(fontPath).name) || SamePath(entryData, fontPath);
}

// "C:\Windows\System32\" and "C:\Windows\System32" both give "C:\Windows\System32\regsvr32.exe"; a
// root "C:\" keeps its own backslash.
std::string Regsvr32Path(std::string_view systemFolder) {
  if (systemFolder.empty()) return std::string();
  std::string path(WithoutTrailingSlash(systemFolder));
  if (path.empty() || path.back() != '\\') path += '\\';
  return path + "regsvr32.exe";
}

std::string UnregisterCommandLine(std::string_view systemFolder, std::string_view file) {
  if (systemFolder.empty()) return std::string();
  return "\"" + Regsvr32Path(systemFolder) + "\" /u /s \"" + std::string(file) + "\"";
}

// True for an empty folder, since all_of holds over no entries.
bool OnlyScheduledEntries(const std::vector<std::string>& entries, const std::vector<std::string>& scheduled) {
  return std::all_of(entries.begin(), entries.end(), [&](const std::string& entry) {
    return std::any_of(scheduled.begin(), scheduled.end(),
                       [&](const std::string& gone) { return SamePath(entry, gone); });
  });
}

std::string RunLockName(std::string_view logPath) {
  // FNV-1a over the path as SamePath compares it: 64 bits keep two
  // installations on one machine apart.
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : WithoutTrailingSlash(logPath)) {
    hash ^= static_cast<unsigned char>(LowerAscii(c));
    hash *= 1099511628211ull;
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string name = "PixoraSetupUninstall.";
  // Most significant digit first, always 16 digits, so names of equal paths are equal strings.
  for (int shift = 60; shift >= 0; shift -= 4) name += kDigits[(hash >> shift) & 0xF];
  return name;
}

std::string AfterExitCommandLine(std::string_view copyPath, std::uint64_t processHandle,
                                 const std::vector<std::string>& paths) {
  std::string line =
      "\"" + std::string(copyPath) + "\" " + std::string(kRemoveAfterExitSwitch) + " " + std::to_string(processHandle);
  // A backslash before the closing quote would escape it.
  for (const std::string& path : paths) line += " \"" + std::string(WithoutTrailingSlash(path)) + "\"";
  return line;
}

std::optional<AfterExitRequest> ParseAfterExitArguments(const std::vector<std::string>& arguments) {
  if (arguments.size() < 2 || arguments[0] != kRemoveAfterExitSwitch) return std::nullopt;
  const std::string& handle = arguments[1];
  // More than 20 digits cannot fit 64 bits; the loop below refuses the rest that wrap.
  if (handle.empty() || handle.size() > 20 || handle.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  AfterExitRequest request;
  for (const char digit : handle) {
    const std::uint64_t next = request.processHandle * 10 + static_cast<std::uint64_t>(digit - '0');
    // When the multiplication wraps, dividing back no longer gives the earlier value.
    if (next / 10 != request.processHandle) return std::nullopt;
    request.processHandle = next;
  }
  for (std::size_t i = 2; i < arguments.size(); ++i) {
    if (!IsFullPath(arguments[i]) || arguments[i].find('"') != std::string::npos) return std::nullopt;
    request.paths.push_back(arguments[i]);
  }
  return request;
}

namespace {
constexpr std::string_view kPrivateFolderPrefix = "PixoraUninstall-";
constexpr std::size_t kRandomDigits = 16;
}  // namespace

// Leading zeros are kept, so every name has exactly 16 lowercase digits and passes
// IsPrivateFolderName.
std::string PrivateFolderName(std::uint64_t number) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string name(kPrivateFolderPrefix);
  for (int shift = 60; shift >= 0; shift -= 4) name += kDigits[(number >> shift) & 0xF];
  return name;
}

bool IsPrivateFolderName(std::string_view name) {
  if (name.size() != kPrivateFolderPrefix.size() + kRandomDigits || name.substr(0, kPrivateFolderPrefix.size()) != kPrivateFolderPrefix)
    return false;
  for (const char digit : name.substr(kPrivateFolderPrefix.size()))
    if (!((digit >= '0' && digit <= '9') || (digit >= 'a' && digit <= 'f'))) return false;
  return true;
}

// The name is whatever follows the last backslash or slash; a copy path that ends in one gives an
// empty name, and then nothing matches.
bool IsUninstallerFile(std::string_view file, std::string_view copyPath) {
  const auto name = [](std::string_view path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
  };
  const std::string_view ownName = name(copyPath);
  return !ownName.empty() && SamePath(name(file), ownName);
}
