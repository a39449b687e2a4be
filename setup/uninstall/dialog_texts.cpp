#include "dialog_texts.h"

void SetText(HWND window, const std::string& text) { ::SetWindowTextA(window, text.c_str()); }

void SetControlText(HWND dialog, int id, const std::string& text) { ::SetDlgItemTextA(dialog, id, text.c_str()); }
