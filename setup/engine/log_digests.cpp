/*
 * Builds the registration key path, compares a log file's bytes with the digest recorded for it,
 * and takes the program out of an uninstall command line; the comparison answers with a reason, or
 * an empty text to accept.
 */
#include "engine/log_digests.h"

#include "support/sha256.h"

std::string UninstallRegistrationKey(std::string_view productName) {
  return std::string(kUninstallListKey) + "\\" + std::string(productName);
}

std::string StoredLogProblem(const std::optional<std::string>& recorded, const std::optional<std::string>& stored,
                             std::string_view fileName) {
  const std::string name(fileName);
  if (!recorded) return "the list of installed programs keeps no digest of " + name;
  // An empty recorded digest means no such file was written, so only a missing file passes.
  if (recorded->empty()) return stored ? name + " was not written by the installation" : std::string();
  if (!stored) return name + " is missing or cannot be read";
  // The digests are written in lower case; one changed by hand to upper
  // case still names the same bytes.
  std::string wanted = *recorded;
  for (char& c : wanted)
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  if (Sha256Hex(*stored) != wanted) return name + " was changed after the installation";
  return std::string();
}

std::string ProgramOfCommand(std::string_view command) {
  if (!command.empty() && command.front() == '"') {
    const std::size_t end = command.find('"', 1);
    return std::string(command.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1));
  }
  return std::string(command.substr(0, command.find(' ')));
}
