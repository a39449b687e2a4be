/*
 * Tests the log-digest helpers. StoredLogProblem compares a stored log with the digest recorded at
 * installation and returns an empty text or a sentence naming the problem;
 * UninstallRegistrationKey builds a product's uninstall key, LogDigests::Any tells whether any
 * digest is kept, and ProgramOfCommand takes the program out of an uninstall command. Each test
 * walks a table and tags failures with the case.
 */
#include "engine/log_digests.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

const std::string kText = "[COMMON]\r\n";
// SHA-256 of kText, as sha256sum prints it.
const std::string kDigest = "888490b99b3a0e02e84ed0f03f7714993417245ab624d79afe4b97d4213e105e";

// An absent recorded digest means none was kept; an empty one means the installation wrote no
// file.
struct StoredCase {
  const char* what;
  std::optional<std::string> recorded;
  std::optional<std::string> stored;
  std::string problem;  // empty: accepted
};

TEST(LogDigests, StoredFileAgainstRecordedDigest) {
  // The upper-case copy must still be accepted, so hex case is ignored.
  std::string upper = kDigest;
  for (char& c : upper)
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  // A digest one character short never matches, so it reads as a changed file.
  const StoredCase cases[] = {
      {"the bytes written", kDigest, kText, ""},
      {"digest in upper case", upper, kText, ""},
      {"one byte changed", kDigest, "[COMMON]\r\r", "setup.log was changed after the installation"},
      {"a line added", kDigest, kText + "HKLM,x,y\r\n", "setup.log was changed after the installation"},
      {"file missing", kDigest, std::nullopt, "setup.log is missing or cannot be read"},
      {"no digest kept", std::nullopt, kText, "the list of installed programs keeps no digest of setup.log"},
      {"no file written, none there", std::string(), std::nullopt, ""},
      {"no file written, one planted", std::string(), kText, "setup.log was not written by the installation"},
      {"digest cut short", kDigest.substr(0, 63), kText, "setup.log was changed after the installation"},
  };
  for (const StoredCase& c : cases) EXPECT_EQ(StoredLogProblem(c.recorded, c.stored, "setup.log"), c.problem) << c.what;
}

TEST(LogDigests, RegistrationKeyAndEarlierInstallations) {
  EXPECT_EQ(UninstallRegistrationKey("Pixora 2"), "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Pixora 2");
  EXPECT_FALSE(LogDigests{}.Any());
  // A field holding even an empty text counts as a digest.
  EXPECT_TRUE((LogDigests{std::nullopt, std::string()}.Any()));
  EXPECT_TRUE((LogDigests{kDigest, std::nullopt}.Any()));
}

}  // namespace

namespace {

TEST(LogDigests, ProgramOfTheUninstallCommand) {
  // A quoted program ends at its closing quote, or at the end when unclosed; an unquoted one ends
  // before its arguments.
  const std::pair<const char*, const char*> cases[] = {
      {"\"C:\\Program Files\\Pixora\\uninstall.exe\"", "C:\\Program Files\\Pixora\\uninstall.exe"},
      {"\"C:\\Program Files\\Pixora\\uninstall.exe\" -q", "C:\\Program Files\\Pixora\\uninstall.exe"},
      {"C:\\Pixora\\uninstall.exe -q", "C:\\Pixora\\uninstall.exe"},
      {"\"C:\\unclosed\\uninstall.exe", "C:\\unclosed\\uninstall.exe"},
      {"", ""},
  };
  for (const auto& [command, program] : cases) EXPECT_EQ(ProgramOfCommand(command), program) << command;
}

}  // namespace
