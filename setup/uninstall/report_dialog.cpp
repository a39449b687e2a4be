/*
 * Shows the final report: a heading, the listed lines and, when the report asks something, a
 * question answered Yes or No; without a question only a Close button remains. ShowReport is true
 * only for Yes. A posted message runs after the dialog manager's first focus to undo the list's
 * select-all and leave the focus on No.
 */
#include "uninstall/report_dialog.h"

#include "dialog_texts.h"
#include "support/dialog_base.h"
#include "uninstall_resources.h"

namespace {

// The progress dialog uses WM_APP + 1.
constexpr UINT kSettleFocusMessage = WM_APP + 2;

class ReportDialog : public Dialog {
public:
  ReportDialog(const UninstallTexts& texts, const Report& report) : texts_(texts), report_(report) {}

  bool OnInitDialog(HWND window) override {
    SetText(window, texts_.Shown(texts_.title));
    SetControlText(window, kControlReportHeading, report_.heading);
    // Each line ends in CR LF, which a multi-line edit control needs to break lines.
    ScreenText list;
    for (const ScreenText& line : report_.lines) {
      list.Append(line);
      list.Append("\r\n", kSystemCodePage);
    }
    SetControlText(window, kControlReportList, list);
    const HWND yes = ::GetDlgItem(window, IDYES);
    if (report_.question.Empty()) {
      ::ShowWindow(::GetDlgItem(window, kControlReportQuestion), SW_HIDE);
      ::ShowWindow(yes, SW_HIDE);
      SetControlText(window, IDNO, texts_.Shown(texts_.close));
    } else {
      SetControlText(window, kControlReportQuestion, report_.question);
      SetControlText(window, IDYES, report_.yes);
      SetControlText(window, IDNO, report_.no);
    }
    ::SetForegroundWindow(window);
    // After the dialog manager has given the list its first focus (which
    // selects it all and scrolls to its end).
    ::PostMessageA(window, kSettleFocusMessage, 0, 0);
    return true;
  }

  bool OnUserMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    // Leaves every other user message to the base dialog.
    if (message != kSettleFocusMessage) return Dialog::OnUserMessage(window, message, wParam, lParam);
    const HWND list = ::GetDlgItem(window, kControlReportList);
    ::SendMessageA(list, EM_SETSEL, 0, 0);
    ::SendMessageA(list, EM_SCROLLCARET, 0, 0);
    // No (or Close) is the default: nothing as weighty as a restart
    // happens on Enter.
    ::SendMessageA(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(::GetDlgItem(window, IDNO)), TRUE);
    return true;
  }

  bool OnCommand(HWND window, int id, int) override {
    // Yes counts only when a question is shown; a hidden button is not taken as an answer.
    if (id == IDYES && !report_.question.Empty()) {
      ::EndDialog(window, IDYES);
      return true;
    }
    // Escape, Enter routed as IDOK and the close box all end as No.
    if (id == IDNO || id == IDCANCEL || id == IDOK) {
      ::EndDialog(window, IDNO);
      return true;
    }
    return false;
  }

private:
  const UninstallTexts& texts_;
  const Report& report_;
};

}  // namespace

bool ShowReport(HINSTANCE instance, const UninstallTexts& texts, const Report& report) {
  ReportDialog dialog(texts, report);
  return RunDialog(dialog, kDialogReport, nullptr, instance) == IDYES;
}
