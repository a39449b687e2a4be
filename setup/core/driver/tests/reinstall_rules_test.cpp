/*
 * Feeds ParseUninstallString one value per case. A value is accepted only when the whole of it is
 * a single quoted path. An accepted value gives back the unchanged command line, the program
 * without its quotes, and the folder up to the program's last backslash.
 */
#include "core/driver/reinstall_rules.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// For an invalid case, `program` and `folder` stay empty and are never compared.
struct Case {
  std::string value;
  bool valid;
  std::string program;
  std::string folder;
};

// Lets gtest print the tested value when a parameter fails.
std::ostream& operator<<(std::ostream& out, const Case& c) { return out << "[" << c.value << "]"; }

class UninstallStringTest : public testing::TestWithParam<Case> {};

TEST_P(UninstallStringTest, OnlyAQuotedPathNamesAnUninstaller) {
  const Case& c = GetParam();
  const auto start = ParseUninstallString(c.value);
  // ASSERT ends the case on a mismatch, so `start->` is never reached for an empty result.
  ASSERT_EQ(start.has_value(), c.valid);
  if (!start) return;
  EXPECT_EQ(start->commandLine, c.value);
  EXPECT_EQ(start->program, c.program);
  EXPECT_EQ(start->workingFolder, c.folder);
}

INSTANTIATE_TEST_SUITE_P(Cases, UninstallStringTest,
                         testing::Values(Case{"\"C:\\Program Files\\Pixora\\uninstall.exe\"", true,
                                              "C:\\Program Files\\Pixora\\uninstall.exe", "C:\\Program Files\\Pixora"},
                                         Case{"\"uninstall.exe\"", true, "uninstall.exe", ""},
                                         Case{"\"C:\\uninstall.exe\"", true, "C:\\uninstall.exe", "C:"},
                                         // Unquoted, half-quoted, too short, empty or with quotes
                                         // inside: no uninstaller, never an index out of range.
                                         Case{"C:\\Program Files\\Pixora\\uninstall.exe", false, "", ""},
                                         Case{"\"C:\\Program Files\\Pixora\\uninstall.exe", false, "", ""},
                                         Case{"C:\\Program Files\\Pixora\\uninstall.exe\"", false, "", ""},
                                         Case{"\"\"", false, "", ""}, Case{"\"", false, "", ""},
                                         Case{"", false, "", ""}, Case{"\"C:\\a.exe\" \"C:\\b.exe\"", false, "", ""}));

}  // namespace
