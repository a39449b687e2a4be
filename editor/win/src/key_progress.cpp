#include "key_progress.h"

#include <atomic>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#include "command_ids.h"
#include "dialog_template.h"
#include "picture_loader.h"
#include "ui_text.h"
#include "window.h"

namespace pixora::win {

namespace {

// What the worker thread and the window share. The worker holds it too, so
// it outlives a cancelled window; its secrets are wiped when the last owner
// lets go.
struct KeyJob {
    KeyJob(const format::SecretBytes& typed, const format::SealHeader& seal)
        : password(typed.data(), typed.size()), header(seal) {}
    format::SecretBytes password;
    format::SealHeader header;
    std::optional<format::SecretBytes> key;
    std::atomic<bool> done{false};
};

void makeKey(const std::shared_ptr<KeyJob>& job) {
    // On a machine with one free core the window keeps answering first.
    ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
    try {
        job->key = format::DeriveSealKey(job->password.view(), job->header);
    } catch (...) {
        job->key.reset();  // memory for the key itself: out of memory too
    }
    job->password.wipe();
    job->done = true;
}

// How often the window looks whether the key is made.
constexpr UINT kPollMs = 30;
constexpr UINT_PTR kPollTimer = 1;

class KeyProgress {
public:
    explicit KeyProgress(std::shared_ptr<KeyJob> job) : job_(std::move(job)) {}

    // IDOK when the worker finished, IDCANCEL when the user cancelled.
    INT_PTR run(HWND owner) {
        DialogTemplate layout(DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION, 200, 52);
        layout.addItem(SS_LEFT, 7, 7, 186, 20, kIdKeyProgressText, kStaticAtom);
        layout.addItem(BS_DEFPUSHBUTTON | WS_TABSTOP, 146, 31, 47, 14, IDCANCEL, kButtonAtom);
        const INT_PTR result = ::DialogBoxIndirectParamW(moduleInstance(), layout.get(), owner, &KeyProgress::procedure,
                                                         reinterpret_cast<LPARAM>(this));
        // Without its window (no memory for it) the key is still waited for:
        // the command cannot go on without it.
        if (result == -1) {
            while (!job_->done) ::Sleep(kPollMs);
            return IDOK;
        }
        return result;
    }

private:
    static INT_PTR CALLBACK procedure(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg == WM_INITDIALOG) ::SetWindowLongPtrW(dialog, DWLP_USER, lp);
        auto* self = reinterpret_cast<KeyProgress*>(::GetWindowLongPtrW(dialog, DWLP_USER));
        if (msg == WM_NCDESTROY) ::SetWindowLongPtrW(dialog, DWLP_USER, 0);
        if (!self) return FALSE;
        // Nothing here throws; the window only waits.
        switch (msg) {
            case WM_INITDIALOG:
                ::SetWindowTextW(dialog, text::kKeyProgressTitle);
                ::SetDlgItemTextW(dialog, kIdKeyProgressText, text::kKeyProgressText);
                ::SetDlgItemTextW(dialog, IDCANCEL, text::kCancel);
                ::SetTimer(dialog, kPollTimer, kPollMs, nullptr);
                return TRUE;
            case WM_TIMER:
                if (self->job_->done) ::EndDialog(dialog, IDOK);
                return TRUE;
            case WM_COMMAND:
                if (LOWORD(wp) == IDCANCEL) ::EndDialog(dialog, IDCANCEL);
                return TRUE;
            case WM_DESTROY: ::KillTimer(dialog, kPollTimer); return FALSE;
            default: return FALSE;
        }
    }

    std::shared_ptr<KeyJob> job_;
};

}  // namespace

KeyResult makeKeyWithProgress(HWND owner, const format::SecretBytes& password, const format::SealHeader& header) {
    const std::uint64_t memory = std::uint64_t{header.cost.memoryKiB} * 1024u;
    if (!memoryAvailableFor(memory)) return KeyResult{KeyOutcome::OutOfMemory, std::nullopt};
    auto job = std::make_shared<KeyJob>(password, header);
    try {
        std::thread(makeKey, job).detach();
    } catch (const std::system_error&) {
        return KeyResult{KeyOutcome::OutOfMemory, std::nullopt};
    }
    if (KeyProgress(job).run(owner) != IDOK) return KeyResult{KeyOutcome::Cancelled, std::nullopt};
    if (!job->key) return KeyResult{KeyOutcome::OutOfMemory, std::nullopt};
    return KeyResult{KeyOutcome::Made, std::move(job->key)};
}

}  // namespace pixora::win
