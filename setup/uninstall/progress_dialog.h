#pragma once
// The progress window: carries the plan out step by step under "Removing",
// then shows Done or NotAll and waits for Close.

#include <windows.h>

#include "uninstall/plan_runner.h"
#include "uninstall/uninstall_texts.h"

// Runs every step of the runner's plan; the shared-file question is asked
// over this window.
void RunRemovalWithProgress(HINSTANCE instance, const UninstallTexts& texts, PlanRunner& runner);

// The window of the progress dialog while it is shown, for the shared-file
// question's owner; null otherwise.
HWND ProgressWindow();
