#pragma once
// The stored setup.log: its one write when the configuration ends (if the
// run did not get to write it) and the scramble that follows, unless the
// script asks for a text log. The layout and the mask are in
// uninstall_log_format.h, shared with the uninstaller.

#include <string>

class SetupConfigCore;
class UninstallLog;

// XORs AppDir\setup.log with LogMask in place when it is a text log (first
// byte "["), so that a second call changes nothing. A file that cannot be
// opened or read whole stays as it is. True when the file was scrambled.
bool ScrambleStoredLog(const std::string& appDir);

// What the end of the configuration does with the run's log: writes it if
// it has not been written, then scrambles it unless TextLogFileFormat is
// true. A no-op log (dry run, no uninstaller) or one discarded with its
// run touches no file, not even a setup.log left by an earlier
// installation. A log that cannot be written throws as the write does.
void EndUninstallLog(UninstallLog& log, SetupConfigCore& config);
