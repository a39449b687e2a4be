#pragma once
// Asks whether a shared file that no program counts on any more is to be
// removed: Remove, Keep, or the same for every such file that follows.

#include <windows.h>

#include <string>

#include "uninstall/plan_runner.h"
#include "uninstall/uninstall_texts.h"

// Esc and closing the window keep the file: when in doubt, nothing goes.
SharedAnswer AskAboutSharedFile(HINSTANCE instance, HWND owner, const UninstallTexts& texts, const std::string& path);
