#pragma once
// Whether a path leads through a junction, symbolic link or other reparse
// point. The installer and the uninstaller run as administrator in folders
// ordinary users may reach; a junction put in place of a folder there
// could lead a deletion or a write anywhere.

#include <string>

// Whether the path, a full path on a drive, passes through a reparse point
// or is one. Checked just before each use, so that a junction put in place
// while a question was open is seen too. A step that is not there ends the
// walk: nothing below it exists to be reached.
bool ReachedThroughReparsePoint(const std::string& path);
