// Every dialog resource opens through RunDialog, in the font its resource
// names, with each control at its place, of its kind and style, and with
// the etched line and the page picture where the pages have them.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "ui/res/dialog_resources.h"
#include "ui/result_codes.h"
#include "ui/setup_dialog.h"

namespace {

// The command a test posts to end a ProbeDialog; the run's result must then equal it, which shows
// the dialog closed through the probe.
constexpr int kProbeEnd = 0x7FF0;

// A dialog with no behaviour of its own beyond the fonts, which ends when
// the test tells it to.
class ProbeDialog : public SetupDialog {
public:
  // The window handle is ignored; the signature matches what DialogFactoryOf constructs, so the
  // probe is built by the same factory as the real dialogs.
  ProbeDialog(HWND, SetupConfigCore& config) : SetupDialog(config) {}
  // Only kProbeEnd is claimed; any other id returns false and is left to whatever handles it
  // beyond this override.
  bool OnCommand(HWND window, int id, int) override {
    if (id != kProbeEnd) return false;
    ::EndDialog(window, kProbeEnd);
    return true;
  }
};

// Each kind selects the window class and the style bits ExpectKind requires of a control.
enum class Kind {
  Text,
  TextNoWrap,
  Button,
  DefaultButton,
  LineEdit,
  ReadOnlyEdit,
  RichEdit,
  List,
  SortedList,
  Radio,
  CheckBox,
  Progress,
  Icon
};

// Position and size in dialog units, as the resource writes them; ExpectPlace converts them to
// pixels against the live dialog.
struct ControlLayout {
  int id;
  Kind kind;
  int x, y, w, h;
};

// One dialog resource's expected caption, client size in dialog units and controls; the two flags
// decide which decorations must exist and which must be absent.
struct DialogLayout {
  int id;
  const char* caption;
  int w, h;
  bool page;  // the picture on the left and the etched line
  bool icon;  // the program icon at 10,10
  std::vector<ControlLayout> controls;
};

// Names the parameter in gtest's failure output by its resource id.
std::ostream& operator<<(std::ostream& out, const DialogLayout& layout) { return out << "dialog " << layout.id; }

// Shared Back, Next and Cancel placements; dialogs whose buttons differ by a unit, such as
// Welcome's 55-wide Cancel, spell theirs out.
const ControlLayout back{kControlBack, Kind::Button, 124, 186, 56, 14};
const ControlLayout next{kControlNext, Kind::DefaultButton, 180, 186, 56, 14};
const ControlLayout cancel{IDCANCEL, Kind::Button, 250, 186, 56, 14};

// Every dialog resource the test opens, one test instance each; a control missing from a list is
// not checked, but each listed one must exist.
const std::vector<DialogLayout> kDialogs = {
    {kDialogLanguage,
     "Select Language",
     314,
     204,
     true,
     false,
     {{kControlText1, Kind::Text, 100, 9, 205, 26}, {kControlList, Kind::List, 100, 39, 205, 130}, next, cancel}},
    {kDialogWelcome,
     "Welcome",
     314,
     204,
     true,
     false,
     {{kControlText1, Kind::Text, 100, 10, 205, 26},
      {kControlText2, Kind::Text, 100, 42, 205, 26},
      {kControlText3, Kind::Text, 100, 74, 205, 36},
      {kControlText4, Kind::Text, 100, 116, 205, 52},
      back,
      next,
      {IDCANCEL, Kind::Button, 250, 186, 55, 14}}},
    {kDialogLicense,
     "Software License Agreement",
     314,
     204,
     false,
     true,
     {{kControlText1, Kind::Text, 45, 10, 254, 24},
      {kControlEdit, Kind::RichEdit, 10, 36, 296, 106},
      {kControlText2, Kind::Text, 10, 149, 295, 26},
      back,
      {kControlLicenseYes, Kind::Button, 180, 186, 56, 14},
      {kControlLicenseNo, Kind::Button, 250, 186, 56, 14}}},
    {kDialogReadme,
     "Readme Information",
     314,
     204,
     false,
     true,
     {{kControlText1, Kind::Text, 41, 10, 263, 26},
      {kControlEdit, Kind::RichEdit, 10, 39, 294, 134},
      back,
      next,
      cancel}},
    {kDialogUserInfo,
     "User Information",
     314,
     204,
     true,
     false,
     {{kControlText1, Kind::Text, 100, 12, 205, 38},
      {kControlText2, Kind::Text, 100, 58, 55, 12},
      {kControlText3, Kind::Text, 100, 77, 56, 12},
      {kControlText4, Kind::Text, 100, 95, 56, 12},
      {kControlEdit, Kind::LineEdit, 156, 56, 150, 12},
      {kControlUserCompany, Kind::LineEdit, 156, 75, 150, 12},
      {kControlUserSerial, Kind::LineEdit, 156, 93, 150, 12},
      {kControlBack, Kind::Button, 124, 186, 57, 14},
      {kControlNext, Kind::DefaultButton, 181, 186, 56, 14},
      cancel}},
    {kDialogTargetDir,
     "Choose Destination Directory",
     314,
     204,
     true,
     false,
     {{kControlText1, Kind::Text, 98, 10, 205, 26},
      {kControlText2, Kind::Text, 98, 38, 205, 26},
      {kControlText3, Kind::Text, 98, 66, 205, 26},
      {kControlText4, Kind::Text, 98, 92, 205, 25},
      {kControlText5, Kind::Text, 98, 145, 90, 16},
      {kControlRequiredSpace, Kind::Text, 190, 145, 59, 10},
      {kControlText7, Kind::Text, 98, 161, 90, 16},
      {kControlAvailableSpace, Kind::Text, 190, 161, 59, 10},
      {kControlEdit, Kind::LineEdit, 98, 127, 207, 14},
      {kControlBrowse, Kind::Button, 249, 145, 56, 14},
      back,
      next,
      {IDCANCEL, Kind::Button, 250, 185, 56, 14}}},
    {kDialogProgramGroup,
     "Select Program Folder",
     314,
     204,
     true,
     false,
     {{kControlText1, Kind::Text, 100, 10, 205, 34},
      {kControlText2, Kind::Text, 100, 50, 200, 10},
      {kControlText3, Kind::Text, 100, 85, 200, 10},
      {kControlEdit, Kind::LineEdit, 100, 60, 205, 12},
      {kControlList, Kind::SortedList, 100, 95, 205, 75},
      back,
      next,
      cancel}},
    {kDialogIconOptions,
     "Program Icon Options",
     314,
     204,
     true,
     false,
     {{kControlText1, Kind::Text, 100, 10, 205, 24},
      {kControlText2, Kind::Text, 100, 34, 200, 24},
      {kControlText3, Kind::Text, 100, 88, 200, 24},
      {kControlDesktopYes, Kind::Radio, 100, 58, 118, 10},
      {kControlDesktopNo, Kind::Radio, 100, 68, 118, 10},
      {kControlQuickLaunchYes, Kind::Radio, 100, 112, 118, 10},
      {kControlQuickLaunchNo, Kind::Radio, 100, 122, 118, 10},
      back,
      next,
      cancel}},
    {kDialogStart,
     "Start Copying Files",
     314,
     204,
     true,
     false,
     {{kControlText1, Kind::Text, 100, 10, 205, 46},
      {kControlText2, Kind::Text, 100, 56, 205, 10},
      {kControlEdit, Kind::ReadOnlyEdit, 100, 66, 205, 104},
      back,
      next,
      cancel}},
    {kDialogProcess,
     "Dialog",
     262,
     85,
     false,
     false,
     {{kControlStatusText, Kind::TextNoWrap, 11, 8, 238, 12},
      {kControlTotalProgress, Kind::Progress, 11, 27, 238, 10},
      {kControlItemProgress, Kind::Progress, 11, 44, 238, 10},
      {IDCANCEL, Kind::Button, 105, 63, 50, 14}}},
    {kDialogFinish,
     "Setup Complete",
     314,
     204,
     true,
     false,
     {{kControlText1, Kind::Text, 100, 10, 205, 44},
      {kControlViewReadme, Kind::CheckBox, 100, 62, 205, 12},
      {kControlRunApplication, Kind::CheckBox, 100, 74, 205, 12},
      {kControlText2, Kind::Text, 100, 88, 205, 79},
      back,
      {kControlFinish, Kind::DefaultButton, 180, 186, 56, 14}}},
    {kDialogExitSetup,
     "Exit Setup",
     231,
     110,
     false,
     false,
     {{kControlText1, Kind::Text, 7, 7, 220, 20},
      {kControlText2, Kind::Text, 7, 32, 220, 20},
      {kControlText3, Kind::Text, 7, 57, 220, 32},
      {kControlResume, Kind::Button, 109, 93, 54, 14},
      {kControlExitSetup, Kind::DefaultButton, 169, 93, 54, 14}}},
    {kDialogReinstall,
     "Reinstall",
     321,
     71,
     false,
     false,
     {{kControlText1, Kind::Text, 7, 8, 304, 35},
      {kControlReinstallYes, Kind::DefaultButton, 81, 51, 50, 14},
      {kControlReinstallNo, Kind::Button, 141, 51, 50, 14},
      {kControlReinstallCancel, Kind::Button, 199, 51, 50, 14}}},
    {kDialogInUse,
     "Notice",
     305,
     98,
     false,
     false,
     {{kControlWarningIcon, Kind::Icon, 9, 7, 20, 20},
      {kControlText1, Kind::Text, 42, 7, 255, 24},
      {kControlText2, Kind::TextNoWrap, 9, 27, 289, 8},
      {kControlText3, Kind::Text, 9, 42, 288, 32},
      {kControlInUseRetry, Kind::DefaultButton, 57, 79, 56, 14},
      {kControlInUseCancel, Kind::Button, 125, 79, 56, 14},
      {kControlInUseAbort, Kind::Button, 193, 79, 56, 14}}},
};

// The dialog template of a resource, and the style its item `id` asks for
// (before the control changes it), or 0.
const WORD* TemplateOf(int dialogId) {
  // A null module handle looks the resource up in the running executable.
  HRSRC found = ::FindResourceA(nullptr, MAKEINTRESOURCEA(dialogId), reinterpret_cast<LPCSTR>(RT_DIALOG));
  if (!found) return nullptr;
  // A classic DLGTEMPLATE or a resource that cannot be locked yields null, which TemplateItemStyle
  // reports as style 0.
  const auto* words = static_cast<const WORD*>(::LockResource(::LoadResource(nullptr, found)));
  // DLGTEMPLATEEX: version 1, signature 0xFFFF.
  return words && words[0] == 1 && words[1] == 0xFFFF ? words : nullptr;
}

// A name-or-ordinal field is either 0xFFFF plus one ordinal word, skipped as two words, or a
// zero-terminated UTF-16 string; an empty field is a single zero word.
const WORD* SkipNameOrOrdinal(const WORD* p) {
  if (*p == 0xFFFF) return p + 2;
  while (*p) ++p;
  return p + 1;
}

// Item templates start on four-byte boundaries; an address at 4n+2 rounds up to 4n+4, and an
// aligned one stays put.
const WORD* AlignToDword(const WORD* p) {
  return reinterpret_cast<const WORD*>((reinterpret_cast<std::uintptr_t>(p) + 3) & ~std::uintptr_t{3});
}

// Walks the extended template from its header to the item with id `id`, returning that item's
// style as the resource writes it, or 0 when the dialog or the item is not found.
LONG TemplateItemStyle(int dialogId, int id) {
  const WORD* words = TemplateOf(dialogId);
  if (!words) return 0;
  // Word offsets: version and signature take words 0-1, help id 2-3, extended style 4-5, style
  // 6-7, item count 8, x, y, cx, cy 9-12, so the menu field starts at word 13.
  const DWORD style = *reinterpret_cast<const DWORD*>(words + 6);
  const WORD count = words[8];
  const WORD* p = SkipNameOrOrdinal(SkipNameOrOrdinal(words + 13));  // menu, class
  while (*p) ++p;                                                    // title
  ++p;
  if (style & DS_SETFONT) {
    // Weight is a word, italic and character set a byte each: three words in all before the
    // zero-terminated face name.
    p += 3;  // point size, weight, italic and character set
    while (*p) ++p;
    ++p;
  }
  for (WORD item = 0; item < count; ++item) {
    p = AlignToDword(p);
    // DLGITEMTEMPLATEEX: help id, extended style, style, x, y, cx, cy, id.
    const DWORD itemStyle = *reinterpret_cast<const DWORD*>(p + 4);
    const DWORD itemId = *reinterpret_cast<const DWORD*>(p + 10);
    p = SkipNameOrOrdinal(SkipNameOrOrdinal(p + 12));  // class, title
    // The creation-data count is in bytes, so the pointer moves by bytes; alignment for the next
    // item is restored at the top of the loop.
    const WORD extra = *p++;
    p = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(p) + extra);
    // The first item carrying the id wins.
    if (static_cast<int>(itemId) == id) return static_cast<LONG>(itemStyle);
  }
  // With no item of that id the result is 0, so a WS_BORDER check on it fails.
  return 0;
}

// True only when every bit of `bits` is set; with a mask of several styles, one missing bit fails
// the check.
bool HasStyle(LONG style, LONG bits) { return (style & bits) == bits; }

void ExpectKind(int dialogId, HWND control, Kind kind, int id) {
  // The style of the live control after creation, unlike TemplateItemStyle's value from the
  // resource.
  const LONG style = ::GetWindowLongA(control, GWL_STYLE);
  const std::string cls = ClassOf(control);
  SCOPED_TRACE("control " + std::to_string(id) + " of class " + cls);
  // Class names compare without regard to case but must otherwise match whole, so a class named
  // RichEdit20A fails the RichEdit check.
  auto classIs = [&](const char* name) { EXPECT_EQ(::lstrcmpiA(cls.c_str(), name), 0); };
  switch (kind) {
    case Kind::Text:
      classIs("Static");
      // The type field is compared whole because SS_LEFT is zero: a bit test with HasStyle would
      // pass for every static.
      EXPECT_EQ(style & SS_TYPEMASK, SS_LEFT);
      break;
    case Kind::TextNoWrap:
      classIs("Static");
      EXPECT_EQ(style & SS_TYPEMASK, SS_LEFTNOWORDWRAP);
      break;
    case Kind::Icon:
      classIs("Static");
      EXPECT_EQ(style & SS_TYPEMASK, SS_ICON);
      break;
    case Kind::Button:
      classIs("Button");
      // BS_PUSHBUTTON is zero as well, hence the masked equality; a default push button fails here
      // and passes only as DefaultButton.
      EXPECT_EQ(style & BS_TYPEMASK, BS_PUSHBUTTON);
      EXPECT_TRUE(HasStyle(style, WS_TABSTOP));
      break;
    case Kind::DefaultButton:
      classIs("Button");
      EXPECT_EQ(style & BS_TYPEMASK, BS_DEFPUSHBUTTON);
      break;
    case Kind::Radio:
      classIs("Button");
      EXPECT_EQ(style & BS_TYPEMASK, BS_AUTORADIOBUTTON);
      EXPECT_FALSE(HasStyle(style, WS_TABSTOP));
      break;
    case Kind::CheckBox:
      classIs("Button");
      EXPECT_EQ(style & BS_TYPEMASK, BS_AUTOCHECKBOX);
      break;
    case Kind::LineEdit:
      classIs("Edit");
      EXPECT_TRUE(HasStyle(style, ES_AUTOHSCROLL));
      EXPECT_FALSE(HasStyle(style, ES_MULTILINE));
      break;
    case Kind::ReadOnlyEdit:
      classIs("Edit");
      EXPECT_TRUE(HasStyle(style, ES_MULTILINE | ES_READONLY | WS_VSCROLL));
      break;
    case Kind::RichEdit:
      classIs("RichEdit");
      EXPECT_TRUE(HasStyle(style, ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL));
      break;
    case Kind::List:
      classIs("ListBox");
      EXPECT_TRUE(HasStyle(style, LBS_NOTIFY));
      EXPECT_FALSE(HasStyle(style, LBS_SORT));
      // Neither multiple nor extended selection: one item at a time.
      EXPECT_FALSE(HasStyle(style, LBS_MULTIPLESEL) || HasStyle(style, LBS_EXTENDEDSEL));
      break;
    case Kind::SortedList:
      classIs("ListBox");
      // A sorted list is only required to notify and sort; its selection style is not checked.
      EXPECT_TRUE(HasStyle(style, LBS_NOTIFY | LBS_SORT));
      break;
    case Kind::Progress:
      classIs("msctls_progress32");
      // The control drops the border style once it is made; the resource
      // asks for it.
      EXPECT_TRUE(HasStyle(TemplateItemStyle(dialogId, id), WS_BORDER));
      break;
  }
}

// The static child with the given type style, or null.
HWND ChildOfType(HWND dialog, LONG type) {
  // Only direct children, in z-order; the first static whose type field equals `type` is returned,
  // so a second etched line or icon is never looked at.
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    if (ClassOf(child) == "Static" && (::GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == type) return child;
  return nullptr;
}

// The dialog manager converts a control's position and its size each on
// their own, so its far edge is position plus size in pixels.
void ExpectPlace(HWND dialog, HWND control, int x, int y, int w, int h, bool sizeToo) {
  const RECT position = DialogUnits(dialog, x, y, 0, 0);
  const RECT size = DialogUnits(dialog, 0, 0, w, h);
  const RECT actual = ControlRect(dialog, control);
  EXPECT_EQ(actual.left, position.left);
  EXPECT_EQ(actual.top, position.top);
  // Without sizeToo only the top-left corner is compared, for controls whose pixel size the table
  // does not fix.
  if (!sizeToo) return;
  EXPECT_EQ(actual.right - actual.left, size.right);
  EXPECT_EQ(actual.bottom - actual.top, size.bottom);
}

// The font a dialog resource names, read from its template.
struct TemplateFont {
  // Zero and an empty face when the template names no font or cannot be read.
  int points = 0;
  std::wstring face;
};

// Same header walk as TemplateItemStyle, stopping at the font block that follows the title.
TemplateFont FontOfTemplate(int id) {
  TemplateFont font;
  HRSRC found = ::FindResourceA(nullptr, MAKEINTRESOURCEA(id), reinterpret_cast<LPCSTR>(RT_DIALOG));
  if (!found) return font;
  const auto* words = static_cast<const WORD*>(::LockResource(::LoadResource(nullptr, found)));
  // DLGTEMPLATEEX: version 1, signature 0xFFFF, then help id, extended
  // style, style (DWORDs), item count, x, y, cx, cy.
  if (!words || words[0] != 1 || words[1] != 0xFFFF) return font;
  const DWORD style = *reinterpret_cast<const DWORD*>(words + 6);
  const WORD* p = words + 13;
  auto skipNameOrOrdinal = [&] {
    if (*p == 0xFFFF) {
      p += 2;
    } else {
      while (*p) ++p;
      ++p;
    }
  };
  skipNameOrOrdinal();  // menu
  skipNameOrOrdinal();  // class
  while (*p) ++p;       // title
  ++p;
  // Without DS_SETFONT the template has no font block; the zero font then fails the test's 9-point
  // expectation.
  if (!(style & DS_SETFONT)) return font;
  font.points = p[0];
  p += 3;  // point size, weight, italic and character set
  // The face name is a zero-terminated UTF-16 string; wchar_t is 16 bits on Windows, so it is read
  // in place.
  font.face = reinterpret_cast<const wchar_t*>(p);
  return font;
}

class DialogLayoutTest : public testing::TestWithParam<DialogLayout> {
protected:
  // Supplies the configuration the dialogs are built with; gtest makes a fresh fixture, and so a
  // fresh package, for each dialog.
  TestPackage package_;
};

TEST_P(DialogLayoutTest, ResourceHasItsControlsInPlace) {
  const DialogLayout& layout = GetParam();
  const TemplateFont font = FontOfTemplate(layout.id);
  // Every resource must name the same 9-point face.
  EXPECT_EQ(font.points, 9);
  EXPECT_EQ(font.face, L"\u5B8B\u4F53");  // 宋体

  // The probe stands in for each dialog's real class, so the layout is checked without the pages'
  // own behaviour.
  DialogFactoryOf<ProbeDialog> factory(package_.Config());
  const int result = RunDriven(factory, layout.id, nullptr, [&](HWND dialog) {
    EXPECT_EQ(WindowText(dialog), layout.caption);
    RECT client{};
    ::GetClientRect(dialog, &client);
    // The client area, not the frame, must match the template's cx and cy once converted.
    const RECT size = DialogUnits(dialog, 0, 0, layout.w, layout.h);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);
    const LONG style = ::GetWindowLongA(dialog, GWL_STYLE);
    // All three bits present; other window styles are not constrained.
    EXPECT_TRUE(HasStyle(style, WS_CAPTION | WS_SYSMENU | WS_POPUP));

    for (const ControlLayout& c : layout.controls) {
      const HWND control = ::GetDlgItem(dialog, c.id);
      ASSERT_NE(control, nullptr) << "control " << c.id;
      ExpectKind(layout.id, control, c.kind, c.id);
      // An icon takes the size of its picture.
      ExpectPlace(dialog, control, c.x, c.y, c.w, c.h, c.kind != Kind::Icon);
    }
    // The page picture is found by its control id, the etched line by its static type.
    const HWND picture = ::GetDlgItem(dialog, kControlPageBitmap);
    const HWND line = ChildOfType(dialog, SS_ETCHEDHORZ);
    if (layout.page) {
      ASSERT_NE(picture, nullptr);
      EXPECT_EQ(::GetWindowLongA(picture, GWL_STYLE) & SS_TYPEMASK, SS_BITMAP);
      // A non-zero handle shows the bitmap resource was loaded into the control.
      EXPECT_NE(::SendMessageA(picture, STM_GETIMAGE, IMAGE_BITMAP, 0), 0) << "bitmap 134 is missing";
      // Only the corner is checked; the picture's size is not compared.
      ExpectPlace(dialog, picture, 10, 10, 80, 160, false);
    } else {
      EXPECT_EQ(picture, nullptr);
    }
    // Page dialogs and icon dialogs both carry the etched line; all others must have none.
    if (layout.page || layout.icon) {
      ASSERT_NE(line, nullptr) << "no etched line";
      ExpectPlace(dialog, line, 10, 178, 0, 0, false);
      // 295 dialog units wide and one high, converted the same way as the controls.
      const RECT length = DialogUnits(dialog, 0, 0, 295, 1);
      const RECT actual = ControlRect(dialog, line);
      // The etched edge may take a pixel or two beyond its length.
      EXPECT_NEAR(actual.right - actual.left, length.right, 2);
    } else {
      EXPECT_EQ(line, nullptr);
    }
    if (layout.icon) {
      const HWND icon = ChildOfType(dialog, SS_ICON);
      ASSERT_NE(icon, nullptr);
      ExpectPlace(dialog, icon, 10, 10, 20, 20, false);
    }
    // Only the Finish dialog has a control's enabled state checked.
    if (layout.id == kDialogFinish) {
      EXPECT_FALSE(IsEnabled(dialog, kControlBack)) << "Back stays disabled";
    }
    // Saves a picture of the dialog under a name built from its resource id.
    SaveShot(dialog, "layout-" + std::to_string(layout.id));
    PostCommand(dialog, kProbeEnd);
  });
  // A result equal to kProbeEnd shows the dialog ended through the probe's command rather than
  // some other way.
  EXPECT_EQ(result, kProbeEnd);
}

// One instance per entry in kDialogs, named by its id in failure messages.
INSTANTIATE_TEST_SUITE_P(AllDialogs, DialogLayoutTest, testing::ValuesIn(kDialogs));

}  // namespace
