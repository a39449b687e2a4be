#pragma once
// The codes with which the wizard's dialogs end, which RunDialog hands to
// its caller. They share one number space, from WM_USER up, with the main
// window's commands: a page's result is posted to the main window as a
// message of that number.

namespace result {
constexpr int Resume = 1025;        // exit confirmation: Resume
constexpr int Exit = 1026;          // a page after Exit Setup; an aborted installation
constexpr int Next = 1028;          // Next, licence Yes, Finish, a finished installation
constexpr int Back = 1029;          // Back
constexpr int ReinstallYes = 1047;  // reinstall prompt
constexpr int ReinstallNo = 1048;
constexpr int ReinstallCancel = 1049;  // also Esc
constexpr int Retry = 1050;            // file-in-use prompt
constexpr int Cancel = 1051;           // also Esc
constexpr int Abort = 1052;
constexpr int InstallFailed = 1063;     // the installation failed and was taken back
constexpr int InstallCancelled = 1064;  // Cancel confirmed during the installation; taken back
}  // namespace result
