#pragma once
// The commands with which the installation worker tells the progress page
// that it has ended. The engine posts them and the page acts on them, so
// they live below both.

namespace command {
constexpr int InstallDone = 1053;     // also after an error: the wizard goes on to the finish page
constexpr int InstallAborted = 1054;  // the user chose Abort or Exit Setup: the wizard leaves
}  // namespace command
