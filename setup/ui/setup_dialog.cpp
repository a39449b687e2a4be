/*
 * Implements the shared base of the setup dialogs. On initialisation it copies two stock fonts'
 * descriptions and replaces their character set with the configured one. It then creates the two
 * fonts and sends them to the dialog and to its children. The text helpers pass straight through
 * to the configuration.
 */
#include "ui/setup_dialog.h"

#include "core/config/setup_config_core.h"
#include "support/wide_text.h"

LOGFONTA StockFontWithCharset(int stockObject, BYTE charset) {
  LOGFONTA description{};
  ::GetObjectA(::GetStockObject(stockObject), sizeof description, &description);
  description.lfCharSet = charset;
  return description;
}

bool SetupDialog::OnInitDialog(HWND window) {
  const BYTE charset = static_cast<BYTE>(Config().DialogCharset());
  LOGFONTA dialogDescription = StockFontWithCharset(SYSTEM_FONT, charset);
  // Reset deletes any font held from an earlier call before it takes the new one.
  dialogFont_.Reset(::CreateFontIndirectA(&dialogDescription));
  LOGFONTA controlDescription = StockFontWithCharset(DEFAULT_GUI_FONT, charset);
  controlFont_.Reset(::CreateFontIndirectA(&controlDescription));

  ::SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(dialogFont_.Get()), FALSE);
  // Only direct children are walked, because GW_HWNDNEXT steps through siblings and never descends
  // into a child's own children.
  for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    ::SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(controlFont_.Get()), FALSE);
  return true;
}

std::string SetupDialog::Text(const char* key) const { return Config().GetVariable(key); }

ScreenText SetupDialog::Shown(const char* key) const { return Config().GetScreenText(key); }

void SetupDialog::SetCaption(HWND window, const char* key) const { ShowText(window, Shown(key)); }
