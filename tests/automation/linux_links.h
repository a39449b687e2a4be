#pragma once
// Symbolic links made on the Linux side of Wine, for tests of code that
// must not follow a junction or link: Wine's own CreateSymbolicLink makes
// nothing, while a Linux link to a folder shows in Wine as a reparse point.
// Wine opens what a link leads to even when asked not to follow it, as
// Windows would have it follow a junction higher up the path.

#include <string>

namespace gui_automation {

// The Linux path of a Windows path under Wine; empty elsewhere (a test
// that needs a link is skipped then).
std::string UnixPathOf(const std::string& path);

// Makes `link` lead to `target`; true once the link is there.
bool MakeLinuxLink(const std::string& link, const std::string& target);

// Removes the link itself, never what it leads to.
void RemoveLinuxLink(const std::string& link);

}  // namespace gui_automation
