/*
 * Overloads of SetText and SetControlText that hand a ScreenText to ShowText.
 */
#include "uninstall/dialog_texts.h"

#include "support/wide_text.h"

void SetText(HWND window, const ScreenText& text) { ShowText(window, text); }

void SetControlText(HWND dialog, int id, const ScreenText& text) { ShowText(dialog, id, text); }
