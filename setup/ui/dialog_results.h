#pragma once
// The codes a dialog ends with, which RunDialog hands to its caller. They
// share one number space with the main window's commands (WM_USER and up),
// which receives most of them as posted messages.

constexpr int ResultResume = 1025;           // exit confirmation: Resume
constexpr int ResultExit = 1026;             // a page after Exit Setup; an aborted installation
constexpr int ResultNext = 1028;             // Next, licence Yes, Finish, a finished installation
constexpr int ResultBack = 1029;             // Back
constexpr int ResultReinstallYes = 1047;     // reinstall prompt
constexpr int ResultReinstallNo = 1048;
constexpr int ResultReinstallCancel = 1049;  // also Esc
constexpr int ResultRetry = 1050;            // file-in-use prompt
constexpr int ResultCancel = 1051;           // also Esc
constexpr int ResultAbort = 1052;

// Commands that the installation worker posts to the progress dialog.
constexpr int CmdInstallDone = 1053;
constexpr int CmdInstallAborted = 1054;
