#include "input_box.h"

#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include "command_ids.h"
#include "dialog_template.h"
#include "ui_text.h"
#include "window.h"

namespace pixora::win {

namespace {

// The box's state while it is shown; the dialog procedure reaches it through
// the window's user data, set at WM_INITDIALOG and forgotten at WM_NCDESTROY.
class InputBox {
public:
    InputBox(const wchar_t* title, const wchar_t* prompt) : title_(title), prompt_(prompt) {}

    std::optional<std::wstring> run(HWND owner) {
        DialogTemplate layout(DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, 240, 90);
        layout.addItem(SS_LEFT, 7, 7, 172, 48, kIdInputPrompt, kStaticAtom);
        layout.addItem(BS_DEFPUSHBUTTON | WS_TABSTOP, 186, 7, 47, 14, IDOK, kButtonAtom);
        layout.addItem(BS_PUSHBUTTON | WS_TABSTOP, 186, 25, 47, 14, IDCANCEL, kButtonAtom);
        layout.addItem(ES_AUTOHSCROLL | ES_PASSWORD | WS_BORDER | WS_TABSTOP, 7, 66, 226, 14, kIdInputAnswer,
                       kEditAtom);
        ::DialogBoxIndirectParamW(moduleInstance(), layout.get(), owner, &InputBox::procedure,
                                  reinterpret_cast<LPARAM>(this));
        // An exception inside the dialog procedure was kept there; it goes
        // on from here, outside every callback.
        if (failure_) std::rethrow_exception(failure_);
        if (!answered_) return std::nullopt;
        // Moved, not copied: the caller's string is the only one left.
        return std::move(answer_);
    }

private:
    static INT_PTR CALLBACK procedure(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg == WM_INITDIALOG) ::SetWindowLongPtrW(dialog, DWLP_USER, lp);
        auto* self = reinterpret_cast<InputBox*>(::GetWindowLongPtrW(dialog, DWLP_USER));
        if (msg == WM_NCDESTROY) ::SetWindowLongPtrW(dialog, DWLP_USER, 0);
        if (!self) return FALSE;
        try {
            return self->handle(dialog, msg, wp);
        } catch (...) {
            self->failure_ = std::current_exception();
            ::EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
    }

    INT_PTR handle(HWND dialog, UINT msg, WPARAM wp) {
        switch (msg) {
            case WM_INITDIALOG:
                ::SetWindowTextW(dialog, title_);
                ::SetDlgItemTextW(dialog, kIdInputPrompt, prompt_);
                ::SetDlgItemTextW(dialog, IDOK, text::kOk);
                ::SetDlgItemTextW(dialog, IDCANCEL, text::kCancel);
                ::SetFocus(::GetDlgItem(dialog, kIdInputAnswer));
                return FALSE;  // focus set here
            case WM_COMMAND:
                if (LOWORD(wp) == IDOK) {
                    HWND answerBox = ::GetDlgItem(dialog, kIdInputAnswer);
                    answer_ = textOf(answerBox);
                    forgetTypedText(answerBox, answer_.size());
                    answered_ = true;
                    ::EndDialog(dialog, IDOK);
                    return TRUE;
                }
                if (LOWORD(wp) == IDCANCEL) {
                    answer_.clear();
                    ::EndDialog(dialog, IDCANCEL);
                    return TRUE;
                }
                return FALSE;
            default: return FALSE;
        }
    }

    // The box asks for passwords: the edit line's own copy is written over
    // in place (a text of the same length reuses its buffer) before it is
    // emptied, so the password does not stay in its memory.
    static void forgetTypedText(HWND control, std::size_t length) {
        const std::wstring blanks(length, L' ');
        ::SetWindowTextW(control, blanks.c_str());
        ::SetWindowTextW(control, L"");
    }

    static std::wstring textOf(HWND control) {
        const int length = ::GetWindowTextLengthW(control);
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        text.resize(static_cast<std::size_t>(::GetWindowTextW(control, text.data(), length + 1)));
        return text;
    }

    const wchar_t* title_;
    const wchar_t* prompt_;
    std::wstring answer_;
    bool answered_ = false;  // OK, not Cancel or the close box
    std::exception_ptr failure_;
};

}  // namespace

std::optional<std::wstring> askInput(HWND owner, const wchar_t* title, const wchar_t* prompt) {
    return InputBox(title, prompt).run(owner);
}

}  // namespace pixora::win
