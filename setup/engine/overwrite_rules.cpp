/*
 * Turns a file row's overwrite mode and the facts read from both files into a route and a
 * copy-or-keep decision. DecideOverwrite takes the route first and runs the version and time tests
 * only on the compare route.
 */
#include "engine/overwrite_rules.h"

FileVersion FileVersion::FromFixedInfo(std::uint32_t fileVersionMS, std::uint32_t fileVersionLS) {
  // For MS 0x00020001 and LS 0x00030004, this gives 2.1.3.4.
  return {static_cast<std::uint16_t>(fileVersionMS >> 16), static_cast<std::uint16_t>(fileVersionMS),
          static_cast<std::uint16_t>(fileVersionLS >> 16), static_cast<std::uint16_t>(fileVersionLS)};
}

std::uint64_t FileVersion::Packed() const {
  return static_cast<std::uint64_t>(major) << 48 | static_cast<std::uint64_t>(minor) << 32 |
         static_cast<std::uint64_t>(build) << 16 | revision;
}

InstallRoute RouteForTarget(std::int32_t mode, bool targetExists) {
  if (!targetExists) return InstallRoute::ExtractToTarget;
  if (mode == 0) return InstallRoute::ReplaceAlways;
  if (mode >= 1 && mode <= 6) return InstallRoute::Compare;
  return InstallRoute::LeaveExisting;
}

bool ModeUsesVersions(std::int32_t mode) { return mode == 1 || mode == 2 || mode == 5 || mode == 6; }

bool ModeUsesTimes(std::int32_t mode) { return mode >= 3 && mode <= 6; }

namespace {

// Modes 1, 2, 5 and 6 accept an equal version only when 1 or 5.
bool VersionTestPasses(std::int32_t mode, const OverwriteFacts& facts) {
  // A version missing on either side fails the test, so modes 5 and 6 then fall back to the time
  // test.
  if (!facts.existingVersion || !facts.newVersion) return false;
  const std::uint64_t existing = facts.existingVersion->Packed();
  const std::uint64_t incoming = facts.newVersion->Packed();
  return (mode == 1 || mode == 5) ? incoming >= existing : incoming > existing;
}

bool TimeTestPasses(std::int32_t mode, const OverwriteFacts& facts) {
  if (!facts.existingTime || !facts.newTime) return false;
  return (mode == 3 || mode == 5) ? *facts.newTime >= *facts.existingTime : *facts.newTime > *facts.existingTime;
}

}  // namespace

OverwriteAction DecideOverwrite(std::int32_t mode, bool targetExists, const OverwriteFacts& facts) {
  switch (RouteForTarget(mode, targetExists)) {
    case InstallRoute::ExtractToTarget:
    case InstallRoute::ReplaceAlways: return OverwriteAction::Copy;
    case InstallRoute::LeaveExisting: return OverwriteAction::Keep;
    case InstallRoute::Compare: break;
  }
  if (ModeUsesVersions(mode) && VersionTestPasses(mode, facts)) return OverwriteAction::Copy;
  // For modes 5 and 6 this is reached only after the version test failed; an unreadable time on
  // either side keeps the file.
  if (ModeUsesTimes(mode) && TimeTestPasses(mode, facts)) return OverwriteAction::Copy;
  return OverwriteAction::Keep;
}
