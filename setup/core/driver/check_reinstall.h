#pragma once
// CheckReinstall: before the wizard, looks for an earlier installation of
// the product (the value kbyAppDir under the script's TestReinstallRegKey in
// HKLM) and asks what to do with it: remove it with its own uninstaller
// (the setup then ends and the uninstaller runs on its own), install over
// it into its folders, or stop. True: the setup goes on.

#include <windows.h>

class SetupConfigCore;

bool CheckReinstall(SetupConfigCore& config, HWND owner);
