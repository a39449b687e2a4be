/*
 * Checks a typed install folder in a fixed order: empty, network prefix, drive letter and
 * backslash, drive root, each name between backslashes, then total length. It also maps each fault
 * to a language key and an English fallback. Bytes are scanned through CharSizeAt and
 * FindBackslash with the code page's lead bytes, so a trail byte of a double-byte character is
 * never read as a backslash or a forbidden character. No system calls are needed.
 * CheckDestinationFolder never returns NotInCodePage or NoDrive; they only get texts here.
 */
#include "core/config/destination_folder.h"

#include "support/path_rules.h"

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualsUpper(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (AsciiUpper(text[i]) != upper[i]) return false;
  return true;
}

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9 name devices in every folder, also
// with an extension ("nul.txt"), so a folder of that name cannot be made.
bool IsDeviceName(std::string_view name) {
  // With no dot, find gives npos and substr keeps the whole name. "com1.log" gives the base
  // "com1".
  const std::string_view base = name.substr(0, name.find('.'));
  for (const std::string_view device : {"CON", "PRN", "AUX", "NUL"})
    if (EqualsUpper(base, device)) return true;
  if (base.size() == 4 && base[3] >= '1' && base[3] <= '9')
    return EqualsUpper(base.substr(0, 3), "COM") || EqualsUpper(base.substr(0, 3), "LPT");
  return false;
}

bool IsForbiddenCharacter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte < 32) return true;
  for (const char forbidden : {'<', '>', ':', '"', '/', '|', '?', '*'})
    if (c == forbidden) return true;
  return false;
}

// One name between backslashes. Windows drops trailing dots and blanks
// from a name without a word, so the files would land in another folder
// than the one shown. A second byte of a double-byte character is never a
// dot or a blank (it is 0x40 or above), so the last byte tells those.
DestinationFault CheckName(std::string_view name, const LeadBytes& lead) {
  // This comes before the trailing-dot rule, because "." and ".." both end in a dot and would
  // otherwise be reported as BadName.
  if (name == "." || name == "..") return DestinationFault::Relative;
  if (name.empty() || name.back() == '.' || name.back() == ' ') return DestinationFault::BadName;
  // The loop steps by whole characters, so only single-byte characters are tested. A trail byte
  // equal to '|' inside a double-byte character is skipped.
  for (std::size_t i = 0; i < name.size(); i += CharSizeAt(name, i, lead))
    if (CharSizeAt(name, i, lead) == 1 && IsForbiddenCharacter(name[i])) return DestinationFault::BadName;
  if (IsDeviceName(name)) return DestinationFault::BadName;
  return DestinationFault::None;
}

}  // namespace

std::string NormalisedDestination(std::string_view folder, const LeadBytes& lead) {
  // "C:\" keeps its backslash: without it, it would name the drive's
  // current folder.
  if (folder.size() > 3 && EndsInBackslash(folder, lead)) folder.remove_suffix(1);
  return std::string(folder);
}

DestinationFault CheckDestinationFolder(std::string_view typed, std::size_t longestInside, const LeadBytes& lead) {
  if (typed.empty()) return DestinationFault::Empty;
  if (typed.substr(0, 2) == "\\\\" || typed.substr(0, 2) == "//") return DestinationFault::Network;
  const bool drive = typed.size() >= 3 && IsAsciiLetter(typed[0]) && typed[1] == ':';
  // "C:/x" is reported as BadName rather than Relative, since '/' is one of the forbidden
  // characters.
  if (drive && typed[2] == '/') return DestinationFault::BadName;
  // This also catches "C:" alone (too short to count as a drive) and "C:x".
  if (!drive || typed[2] != '\\') return DestinationFault::Relative;
  const std::string folder = NormalisedDestination(typed, lead);
  std::string_view rest = std::string_view(folder).substr(3);
  if (rest.empty()) return DestinationFault::DriveRoot;

  // Relative steps first: "C:\a\..\.." is no place to check names in.
  DestinationFault found = DestinationFault::None;
  // The <= lets an empty name after a final backslash still be checked. Relative returns at once,
  // while any other fault is only kept if it is the first found. So "C:\a*\..\b" reports Relative,
  // not BadName.
  for (std::size_t start = 0; start <= rest.size();) {
    const std::size_t end = FindBackslash(rest, start, lead);
    const std::string_view name =
        rest.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    const DestinationFault fault = CheckName(name, lead);
    if (fault == DestinationFault::Relative) return fault;
    if (found == DestinationFault::None) found = fault;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (found != DestinationFault::None) return found;
  // At least kLeastPathInside is counted, so a smaller longestInside still leaves room for the
  // uninstaller. For example, "C:\App" (6) with a longestInside of 10 gives 6 + 14 = 20.
  const std::size_t inside = longestInside > kLeastPathInside ? longestInside : kLeastPathInside;
  // The length is measured on the normalised folder, so an accepted trailing backslash does not
  // count against the limit.
  if (folder.size() + inside > kMaxPathChars) return DestinationFault::TooLong;
  return DestinationFault::None;
}

const char* DestinationFaultTextKey(DestinationFault fault) {
  switch (fault) {
    case DestinationFault::Relative: return "TargetDirRelative";
    case DestinationFault::Network: return "TargetDirNetwork";
    case DestinationFault::DriveRoot: return "TargetDirDriveRoot";
    case DestinationFault::BadName: return "TargetDirBadName";
    case DestinationFault::TooLong: return "TargetDirTooLong";
    case DestinationFault::NotInCodePage: return "TargetDirCodePage";
    case DestinationFault::NoDrive: return "TargetDirNoDrive";
    case DestinationFault::Empty:
    case DestinationFault::None: break;
  }
  // Empty and None fall through to the empty text, as does any value outside the enum.
  return "";
}

const char* DestinationFaultEnglish(DestinationFault fault) {
  switch (fault) {
    case DestinationFault::Relative:
      return "Please type the full path of the folder, starting with its drive, for example C:\\Program Files\\"
             "%ProductName%.";
    case DestinationFault::Network:
      return "Setup cannot install into a network folder. Please choose a folder on a drive of this computer.";
    case DestinationFault::DriveRoot:
      return "Setup cannot install into the root folder of a drive. Please choose a folder on the drive, for "
             "example C:\\%ProductName%.";
    case DestinationFault::BadName:
      return "The folder name is not valid. Folder names cannot contain any of the characters < > : \" / | ? *, "
             "cannot end with a dot or a blank, and cannot be a device name such as CON or NUL.";
    case DestinationFault::TooLong:
      return "The folder path is too long for the files that go into it. Please choose a shorter path.";
    case DestinationFault::NotInCodePage:
      return "The folder name contains characters that this version of Windows cannot use in programs like "
             "Setup. Please choose a folder whose name uses only characters of the system's language.";
    case DestinationFault::NoDrive:
      return "There is no drive of that letter on this computer that Setup can install to. Please choose a "
             "folder on a local hard disk.";
    case DestinationFault::Empty:
    case DestinationFault::None: break;
  }
  return "";
}
