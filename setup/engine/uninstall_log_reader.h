#pragma once
// Reads setup.log back into its sections: the inverse of UninstallLog's
// text, for the uninstaller and for checking what the installer wrote.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/uninstall_log_format.h"

struct UninstallLogContents {
  // Each section's lines in file order (newest first, as written).
  std::array<std::vector<std::string>, uninstall_log_format::kSectionCount> sections;

  const std::vector<std::string>& Lines(uninstall_log_format::Section section) const {
    return sections[static_cast<std::size_t>(section)];
  }
};

// Takes the stored bytes, scrambled or not. Lines end with CR LF; a last
// line without one still counts. Lines under a header this layout does not
// know, or before the first header, are passed over. Nothing when the bytes
// are no log at all (they do not start with a "[" once unscrambled).
std::optional<UninstallLogContents> ReadUninstallLog(std::string bytes);
