#pragma once
// CheckReinstall: before the wizard, looks for an earlier installation of
// the product (the value kbyAppDir under the script's TestReinstallRegKey in
// HKLM) and asks what to do with it: remove it with its own uninstaller
// (the setup then ends and the uninstaller runs on its own), install over
// it into its folders, or stop. True: the setup goes on. A `lock` given is
// let go of before the uninstaller starts, which takes it in turn.

#include <windows.h>

class ProductLock;
class SetupConfigCore;

bool CheckReinstall(SetupConfigCore& config, HWND owner, ProductLock* lock = nullptr);

// The answer of an unattended run: an earlier installation found as above
// is installed over, into its folders, as "No" does in the question. True
// when there was one.
bool TakeOverEarlierInstallation(SetupConfigCore& config);
