// Every dialog shows the texts of the current language file, in fonts of
// its character set, and every text fits its control. Run once under the
// usual code page with English.dat and once under code page 936 with the
// Simplified Chinese file; with SETUP_DIALOG_SHOTS set, each dialog is also
// saved as a picture for a person to look at.
#include <gtest/gtest.h>

#include <richedit.h>

#include <cstdlib>
#include <map>
#include <string>

#include "dialog_test_support.h"
#include "page_factories.h"
#include "ui/dialog_rules.h"
#include "ui/res/dialog_resources.h"
#include "ui/wizard_pages_install.h"

namespace {

std::wstring Wide(HWND window) {
  wchar_t text[1024] = {};
  ::GetWindowTextW(window, text, 1024);
  return text;
}

// How tall the control's text is when the control wraps it to its width,
// and how wide it is on one line, in the control's own font.
SIZE TextExtent(HWND control, bool wrap) {
  RECT client{};
  ::GetClientRect(control, &client);
  const std::wstring text = Wide(control);
  HDC dc = ::GetDC(control);
  HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageA(control, WM_GETFONT, 0, 0)));
  RECT needed{0, 0, wrap ? client.right : 10000, 0};
  ::DrawTextW(dc, text.c_str(), -1, &needed, DT_CALCRECT | (wrap ? DT_WORDBREAK : DT_SINGLELINE));
  ::SelectObject(dc, old);
  ::ReleaseDC(control, dc);
  return {needed.right - needed.left, needed.bottom - needed.top};
}

// Pictures and lines keep no font.
bool HasText(HWND control) {
  if (::lstrcmpiA(ClassOf(control).c_str(), "Static") != 0) return true;
  const LONG type = ::GetWindowLongA(control, GWL_STYLE) & SS_TYPEMASK;
  return type != SS_BITMAP && type != SS_ICON && type != SS_ETCHEDHORZ;
}

// The character set of the control's font; a rich edit control keeps it
// as its default character format.
BYTE CharsetOf(HWND control) {
  if (::lstrcmpiA(ClassOf(control).c_str(), "RichEdit") == 0) {
    CHARFORMATA format{};
    format.cbSize = sizeof format;
    ::SendMessageA(control, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
    return format.bCharSet;
  }
  LOGFONTA font{};
  ::GetObjectA(reinterpret_cast<HFONT>(::SendMessageA(control, WM_GETFONT, 0, 0)), sizeof font, &font);
  return font.lfCharSet;
}

void ExpectTextFits(HWND dialog, int id, const std::string& key) {
  const HWND control = ::GetDlgItem(dialog, id);
  if (!::IsWindowVisible(control) || Wide(control).empty()) return;
  RECT client{};
  ::GetClientRect(control, &client);
  const std::string cls = ClassOf(control);
  const LONG style = ::GetWindowLongA(control, GWL_STYLE);
  if (::lstrcmpiA(cls.c_str(), "Static") == 0 && (style & SS_TYPEMASK) == SS_LEFT) {
    EXPECT_LE(TextExtent(control, true).cy, client.bottom) << key << " is cut off at the bottom";
  } else if (::lstrcmpiA(cls.c_str(), "Button") == 0) {
    // Push buttons keep a margin on both sides; check boxes and radio
    // buttons need room for their box.
    const bool pushButton = (style & BS_TYPEMASK) <= BS_DEFPUSHBUTTON;
    const int room = client.right - (pushButton ? 8 : ::GetSystemMetrics(SM_CXMENUCHECK) + 6);
    EXPECT_LE(TextExtent(control, false).cx, room) << key << " is wider than its button";
  }
}

class PageTextsTest : public testing::TestWithParam<PageCase> {
protected:
  void CheckPage(const std::string& script, BYTE charset, const std::string& shotPrefix) {
    const PageCase& page = GetParam();
    TestPackage package(script);
    SetupConfig& config = package.Config();
    config.SetVariable("InUseFilePathname", "C:\\Program Files\\Pixora\\Pixora.exe");
    const std::unique_ptr<DialogFactory> factory = page.makeFactory(config);
    const int result = RunDriven(*factory, page.resource, nullptr, [&](HWND dialog) {
      const std::string title = config.GetVariable(page.titleKey);
      EXPECT_FALSE(title.empty()) << page.titleKey << " has no text in the language file";
      EXPECT_EQ(WindowText(dialog), title);
      for (const auto& [id, key] : page.texts) {
        const std::string expected = config.GetVariable(key);
        EXPECT_FALSE(expected.empty()) << key << " has no text";
        EXPECT_EQ(ControlText(dialog, id), expected) << key;
        ExpectTextFits(dialog, id, key);
      }
      // Every visible control that has an access key has its own: a key
      // shared by two controls reaches only the first of them.
      std::map<char, int> keyOwners;
      for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(child) || !HasText(child)) continue;
        const char key = AccessKeyOf(WindowText(child));
        if (key == 0) continue;
        const auto [owner, added] = keyOwners.emplace(key, ::GetDlgCtrlID(child));
        EXPECT_TRUE(added) << "access key " << key << " of control " << ::GetDlgCtrlID(child) << " is taken by control "
                           << owner->second;
      }
      // The dialog and every control use fonts of the language's character set.
      for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!HasText(child)) continue;
        EXPECT_EQ(CharsetOf(child), charset) << "control " << ::GetDlgCtrlID(child) << " of class " << ClassOf(child);
      }
      SaveShot(dialog, shotPrefix + "-" + page.name);
      if (page.endButton >= 1053)
        PostCommand(dialog, page.endButton);
      else
        Press(dialog, page.endButton);
    });
    EXPECT_EQ(result, page.endResult);
  }
};

TEST_P(PageTextsTest, EnglishTextsShowAndFit) { CheckPage(DefaultScript(), ANSI_CHARSET, "en"); }

// Run under code page 936 (see the test list); skipped elsewhere, since the
// Chinese file's bytes only mean Chinese there.
TEST_P(PageTextsTest, ChineseTextsShowAndFit) {
  if (::GetACP() != 936) {
    if (std::getenv("SETUP_DIALOG_CHINESE")) FAIL() << "code page " << ::GetACP() << " instead of 936";
    GTEST_SKIP() << "needs the Chinese system code page 936";
  }
  CheckPage(ReplaceLine(DefaultScript(), "DefaultSetupLanguage=English", "DefaultSetupLanguage=Chinese"),
            GB2312_CHARSET, "zh");
}

INSTANTIATE_TEST_SUITE_P(AllDialogs, PageTextsTest, testing::ValuesIn(AllPages()),
                         [](const testing::TestParamInfo<PageCase>& param) { return std::string(param.param.name); });

// The Chinese file's texts reach the windows as the right characters, not as
// the bytes of another code page.
TEST(ChineseCaptions, ShowAsChineseCharacters) {
  if (::GetACP() != 936) {
    if (std::getenv("SETUP_DIALOG_CHINESE")) FAIL() << "code page " << ::GetACP() << " instead of 936";
    GTEST_SKIP() << "needs the Chinese system code page 936";
  }
  TestPackage package(ReplaceLine(DefaultScript(), "DefaultSetupLanguage=English", "DefaultSetupLanguage=Chinese"));
  for (const PageCase& page : AllPages()) {
    if (page.resource != kDialogWelcome && page.resource != kDialogExitSetup) continue;
    const std::unique_ptr<DialogFactory> factory = page.makeFactory(package.Config());
    RunDriven(*factory, page.resource, nullptr, [&](HWND dialog) {
      if (page.resource == kDialogWelcome) {
        EXPECT_EQ(Wide(dialog), L"\u6B22\u8FCE");                                          // 欢迎
        EXPECT_EQ(Wide(::GetDlgItem(dialog, kControlNext)), L"\u4E0B\u4E00\u6B65(&N) >");  // 下一步(&N) >
      } else {
        EXPECT_EQ(Wide(dialog), L"\u9000\u51FA\u5B89\u88C5");  // 退出安装
      }
      Press(dialog, page.endButton);
    });
  }
}

}  // namespace
