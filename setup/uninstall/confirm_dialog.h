#pragma once
// Asks whether the program is to be removed, in the texts of setup.log.

#include <windows.h>

#include "uninstall/uninstall_texts.h"

// True on Yes; No, Esc and closing the window answer no.
bool ConfirmRemoval(HINSTANCE instance, const UninstallTexts& texts);
