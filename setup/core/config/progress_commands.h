#pragma once
// The commands with which the installation worker tells the progress page
// that it has ended. The engine posts them and the page acts on them, so
// they live below both.

namespace command {
constexpr int InstallDone = 1053;     // a complete installation: the wizard goes on to the finish page
constexpr int InstallAborted = 1054;  // the user confirmed Cancel: the run was taken back, the wizard leaves
constexpr int InstallFailed = 1062;   // the installation failed and was taken back: the wizard leaves
}  // namespace command
