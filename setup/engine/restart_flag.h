#pragma once
// RestartNeeded: set by the installation worker when a file could only be
// replaced at the next restart (or the script forces a restart), read by
// the setup driver once the installation has ended.

bool RestartNeeded();
void SetRestartNeeded(bool needed);
