#pragma once
// The process-wide flag that a file could only be replaced at the next
// restart (or the script forces one). The installation sets it before its
// page ends; the driver reads it afterwards to offer the restart.

bool RestartNeeded();
void SetRestartNeeded(bool needed);
