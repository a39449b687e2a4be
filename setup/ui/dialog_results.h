#pragma once
// The codes a dialog ends with, which RunDialog hands to its caller, under
// the names the dialogs use. The numbers are those of result_codes.h: one
// number space with the main window's commands, which receives most of
// them as posted messages.

#include "ui/result_codes.h"

constexpr int ResultResume = result::Resume;                 // exit confirmation: Resume
constexpr int ResultExit = result::Exit;                     // a page after Exit Setup; an aborted installation
constexpr int ResultNext = result::Next;                     // Next, licence Yes, Finish, a finished installation
constexpr int ResultBack = result::Back;                     // Back
constexpr int ResultReinstallYes = result::ReinstallYes;     // reinstall prompt
constexpr int ResultReinstallNo = result::ReinstallNo;
constexpr int ResultReinstallCancel = result::ReinstallCancel;  // also Esc
constexpr int ResultRetry = result::Retry;                   // file-in-use prompt
constexpr int ResultCancel = result::Cancel;                 // also Esc
constexpr int ResultAbort = result::Abort;

// Commands that the installation worker posts to the progress dialog.
constexpr int CmdInstallDone = command::InstallDone;
constexpr int CmdInstallAborted = command::InstallAborted;
