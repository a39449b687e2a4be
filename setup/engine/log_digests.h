#pragma once
// The digests that authenticate setup.log and setupreg.log. Both files lie
// in the application folder, which an ordinary user may be able to write,
// yet they steer the elevated uninstaller. So the installer keeps a SHA-256
// of each file, as stored on disk, in the product's uninstall registration
// below HKEY_LOCAL_MACHINE, which only administrators can write; the
// uninstaller compares before it changes anything, and so does a reinstall
// before it keeps the earlier record.

#include <optional>
#include <string>
#include <string_view>

// The list of installed programs, below HKEY_LOCAL_MACHINE.
constexpr std::string_view kUninstallListKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// The registration's values that hold the digests (64 hexadecimal digits;
// an empty text for setupreg.log when the installation wrote no such file).
constexpr std::string_view kSetupLogDigestValue = "SetupLogSHA256";
constexpr std::string_view kEarlierValuesDigestValue = "SetupRegLogSHA256";

// The product's registration key below HKEY_LOCAL_MACHINE.
std::string UninstallRegistrationKey(std::string_view productName);

// What a registration holds. An installation by an earlier version of the
// installer holds neither digest.
struct LogDigests {
  std::optional<std::string> setupLog;
  std::optional<std::string> earlierValues;

  bool Any() const { return setupLog.has_value() || earlierValues.has_value(); }
};

// Empty when `stored` (the file's bytes; nothing when it is missing or
// cannot be read) is what the installation wrote as `fileName`; otherwise
// why not, naming the file. A registration that keeps digests must keep
// both, so a missing one refuses too; an empty recorded digest accepts
// only a file that is not there.
std::string StoredLogProblem(const std::optional<std::string>& recorded, const std::optional<std::string>& stored,
                             std::string_view fileName);

// The program a command line such as UninstallString starts: the text in
// its leading double quotes, or up to its first space.
std::string ProgramOfCommand(std::string_view command);
