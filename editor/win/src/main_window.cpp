#include "main_window.h"

#include <windowsx.h>

#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "command_ids.h"
#include "jpeg_writer_loader_win.h"
#include "menu_bar.h"
#include "pixora/settings_values.h"
#include "resource_ids.h"
#include "shell.h"
#include "ui_text.h"

namespace pixora::win {

namespace {

constexpr int kWidthTwips = 8145;
constexpr int kHeightTwips = 6945;
constexpr int kToolbarHeightTwips = 900;  // 60 pixels at 96 dpi
constexpr int kSeparatorTwips = 15;

constexpr Command kAllCommands[] = {Command::Restore, Command::Save, Command::Mosaic, Command::SaveAs,
                                    Command::SaveWithPassword};

Icon loadProgramIcon(int size) {
    return Icon(static_cast<HICON>(
            ::LoadImageW(moduleInstance(), MAKEINTRESOURCEW(kIconProgram), IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
}

// Start-up puts a copy of the JPEG writer into the system folder when there is
// none, as earlier versions did for other programs that look for it there; a
// failed copy is no error. The program itself loads the writer by full path,
// its own folder's copy first, never through the search order.
savejpg::JpegWriter loadJpegWriter() {
    const std::wstring programDir = savejpg::ProgramFolder();
    const std::wstring systemDir = savejpg::SystemFolder();
    savejpg::EnsureJpegWriterInSystemFolder(programDir, systemDir);
    return savejpg::JpegWriter::Load(programDir, systemDir);
}

}  // namespace

MainWindow::MainWindow(KeptAreaAllocator keptAreaAllocator) : dpi_(Dpi::ofScreen()) {
    largeIcon_ = loadProgramIcon(::GetSystemMetrics(SM_CXICON));
    smallIcon_ = loadProgramIcon(::GetSystemMetrics(SM_CXSMICON));
    registerClass(kMainWindowClass, 0, ::GetSysColorBrush(COLOR_BTNFACE), nullptr, largeIcon_.get());
    // The layout's sizes are those of the client area, under the menu bar.
    constexpr DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    const RECT place =
            centredOnScreen(outerSize(dpi_.twips(kWidthTwips), dpi_.twips(kHeightTwips), style, 0, true), nullptr);
    create(0, kMainWindowClass, text::kProgramTitle, style, place.left, place.top, place.right - place.left,
           place.bottom - place.top, nullptr, createMenuBar());
    ::SendMessageW(hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_.get()));
    ::SendMessageW(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(largeIcon_.get()));
    // Per-monitor aware: the window may sit on a screen of another resolution
    // than the one it was sized for.
    dpi_ = Dpi::ofWindow(hwnd());
    shortcuts_ = createShortcuts();
    createContent(std::move(keptAreaAllocator));
}

MainWindow::~MainWindow() {
    // The child windows die with the main window; their objects first.
    options_.reset();
    about_.reset();
}

void MainWindow::createContent(KeptAreaAllocator keptAreaAllocator) {
    toolbar_ = std::make_unique<Toolbar>(hwnd());
    toolbar_->layout(dpi_);

    RECT client{};
    ::GetClientRect(hwnd(), &client);
    const int top = dpi_.twips(kToolbarHeightTwips);
    const RECT area{0, top, client.right, std::max<LONG>(client.bottom, top)};
    // Before a picture is opened, the view is a white area as large as the
    // picture area (the picture area has no border).
    document_ =
            std::make_unique<Document>(area.right - area.left, area.bottom - area.top, std::move(keptAreaAllocator));
    EditorState& state = document_->state();
    state.workFolder = temporaryFolder();

    PictureAreaEvents& areaEvents = *this;
    EditorWindows& windows = *this;
    pictureArea_ = std::make_unique<PictureArea>(hwnd(), area, *document_, areaEvents);
    files_ = std::make_unique<PictureFiles>(*document_, windows, loadJpegWriter());
    commandsChanged();
}

void MainWindow::show(int showCommand) {
    ::ShowWindow(hwnd(), showCommand);
    ::UpdateWindow(hwnd());
}

void MainWindow::openPicture(const std::wstring& path) {
    try {
        files_->openPicture(path);
    } catch (const std::bad_alloc&) {
        reportCommandFailure(text::kNotEnoughMemory);
    }
}

bool MainWindow::preTranslate(MSG& msg) {
    if (!hwnd()) return false;
    HWND root = ::GetAncestor(msg.hwnd, GA_ROOT);
    if (root == hwnd()) {
        if (toolbar_ && toolbar_->takeEditingKey(msg)) {
            // Select-all is done; copy and cut go on to the edit line.
            return msg.wParam == 'A';
        }
        return shortcuts_ && ::TranslateAcceleratorW(hwnd(), shortcuts_.get(), &msg);
    }
    // The options dialog and the about box are modeless: Tab, Enter and Esc
    // work in them through the dialog manager.
    if (root && ::GetWindow(root, GW_OWNER) == hwnd()) return ::IsDialogMessageW(root, &msg) != FALSE;
    return false;
}

LRESULT MainWindow::handleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_SIZE: arrangeWindows(); return 0;
        case WM_PAINT: paintSeparator(); return 0;
        case WM_COMMAND:
            // Menu items, shortcuts and toolbar buttons; notifications of the
            // setting boxes need nothing.
            if (HIWORD(wp) == 0 || HIWORD(wp) == 1 || HIWORD(wp) == BN_CLICKED) onCommand(LOWORD(wp));
            return 0;
        case WM_DRAWITEM:
            if (toolbar_ && toolbar_->draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp))) return TRUE;
            return defaultHandling(msg, wp, lp);
        case WM_MOUSEWHEEL:
            if (pictureArea_) pictureArea_->scrollByWheel(GET_WHEEL_DELTA_WPARAM(wp));
            return 0;
        case 0x02E0:  // WM_DPICHANGED, newer than the SDK level the program targets
            onDpiChanged(HIWORD(wp), *reinterpret_cast<const RECT*>(lp));
            return 0;
        case WM_CLOSE: leaveCommand(); return 0;
        case WM_DESTROY: ::PostQuitMessage(0); return 0;
        default: return defaultHandling(msg, wp, lp);
    }
}

// ArrangeWindows: the picture area fills the window under the toolbar and the
// separator lines span the width. A minimised window has no size to give.
void MainWindow::arrangeWindows() {
    if (!pictureArea_ || ::IsIconic(hwnd())) return;
    RECT client{};
    ::GetClientRect(hwnd(), &client);
    const int top = dpi_.twips(kToolbarHeightTwips);
    pictureArea_->moveTo(0, top, client.right, client.bottom - top);
    const RECT lines{0, 0, client.right, dpi_.twips(kSeparatorTwips) + 1};
    ::InvalidateRect(hwnd(), &lines, TRUE);
}

// Line1 (dark) and Line2 (white) under the menu bar: a sunken separator.
void MainWindow::paintSeparator() {
    PaintScope paint(hwnd());
    RECT client{};
    ::GetClientRect(hwnd(), &client);
    const RECT dark{0, 0, client.right, 1};
    const int y = dpi_.twips(kSeparatorTwips);
    const RECT light{0, y, client.right, y + 1};
    ::FillRect(paint.dc(), &dark, ::GetSysColorBrush(COLOR_BTNSHADOW));
    ::FillRect(paint.dc(), &light, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
}

void MainWindow::onDpiChanged(int dpi, const RECT& suggested) {
    dpi_ = Dpi(dpi);
    ::SetWindowPos(hwnd(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                   suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    toolbar_->layout(dpi_);
    arrangeWindows();
}

bool MainWindow::isCommandAvailable(int id) const {
    const CommandStates& states = document_->state().commands;
    switch (id) {
        case kCmdRestore: return states.isEnabled(Command::Restore);
        case kCmdSave: return states.isEnabled(Command::Save);
        case kCmdMosaic: return states.isEnabled(Command::Mosaic);
        case kCmdSaveAs: return states.isEnabled(Command::SaveAs);
        case kCmdSaveWithPassword: return states.isEnabled(Command::SaveWithPassword);
        default: return true;
    }
}

// Every command leaves the document as it was when it fails, so a failure
// inside one is reported and the session goes on: running out of memory
// during a mosaic must not close the program and lose the picture. Other
// exceptions mean a fault the program cannot vouch for; they go on to the
// message loop, which ends the program with a message.
void MainWindow::onCommand(int id) {
    // A shortcut must not reach a command whose menu item is greyed.
    if (!isCommandAvailable(id)) return;
    try {
        runCommand(id);
    } catch (const std::bad_alloc&) {
        reportCommandFailure(text::kNotEnoughMemory);
    } catch (const std::length_error&) {
        reportCommandFailure(text::kNotEnoughMemory);
    }
}

void MainWindow::reportCommandFailure(const wchar_t* message) {
    ::MessageBoxW(hwnd(), message, text::kErrorTitle, MB_OK | MB_ICONERROR);
    refreshView();
    commandsChanged();
}

void MainWindow::runCommand(int id) {
    switch (id) {
        case kCmdOpen: openCommand(); break;
        case kCmdRestore: restoreCommand(); break;
        case kCmdSave: files_->save(); break;
        case kCmdMosaic: mosaicCommand(); break;
        case kCmdSaveAs: files_->saveAs(); break;
        case kCmdSaveWithPassword: files_->saveWithPassword(); break;
        case kCmdExit: leaveCommand(); break;
        case kCmdOptions: optionsCommand(); break;
        case kCmdHelp: helpCommand(); break;
        case kCmdHomePage: homePageCommand(); break;
        case kCmdAbout: aboutCommand(); break;
        default: break;
    }
}

// A refused file must not become the target of Save: that would write the
// picture still shown over a file the user never saw. The path and the
// caption change only when the file opens.
void MainWindow::openCommand() {
    const std::wstring chosenPath = askOpenFileName(hwnd(), text::kOpenFilter);
    if (!chosenPath.empty()) files_->openPicture(chosenPath);
}

// Leaving asks first while the picture carries changes that no file holds.
bool MainWindow::mayLeave() {
    if (!document_->state().unsavedChanges) return true;
    return ::MessageBoxW(hwnd(), text::kLeaveUnsaved, text::kProgramTitle, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) ==
           IDYES;
}

void MainWindow::leaveCommand() {
    if (mayLeave()) ::DestroyWindow(hwnd());
}

void MainWindow::mosaicCommand() {
    switch (document_->runMosaicCommand(toolbar_->blockSizeText())) {
        case MosaicOutcome::BlockSizeRefused:
            ::MessageBoxW(hwnd(), text::kBlockSizeRange, text::kErrorTitle, MB_OK | MB_ICONERROR);
            return;
        case MosaicOutcome::NothingSelected: ::MessageBeep(MB_OK); break;
        case MosaicOutcome::Covered: refreshView(); break;
    }
    commandsChanged();
}

void MainWindow::restoreCommand() {
    if (document_->state().locked && !files_->unlockArea()) return;
    document_->restoreArea();
    refreshView();
    commandsChanged();
}

void MainWindow::optionsCommand() {
    if (options_ && options_->isOpen()) {
        options_->bringToFront();
        return;
    }
    options_ = std::make_unique<OptionsDialog>(hwnd(), *toolbar_);
}

void MainWindow::aboutCommand() {
    if (about_ && about_->isOpen()) {
        about_->bringToFront();
        return;
    }
    about_ = std::make_unique<AboutBox>(hwnd());
}

void MainWindow::helpCommand() { shellOpen(programFolder() + L"\\" + text::kHelpFileName, hwnd()); }

void MainWindow::homePageCommand() { shellOpen(text::kHomePageAddress, hwnd()); }

void MainWindow::fitChildToPicture() { pictureArea_->fitDocumentToPicture(); }

void MainWindow::hideSelectionBand() { pictureArea_->view().hideBand(); }

void MainWindow::refreshView() { pictureArea_->view().refresh(); }

void MainWindow::commandsChanged() {
    const CommandStates& states = document_->state().commands;
    HMENU menu = ::GetMenu(hwnd());
    for (Command c : kAllCommands) {
        toolbar_->enableCommand(c, states.isEnabled(c));
        enableMenuCommand(menu, c, states.isEnabled(c));
    }
}

std::uint8_t MainWindow::jpegQuality() const { return pixora::jpegQuality(toolbar_->qualityText()); }

// OpenDroppedFile: the first file of the drop is opened. It becomes the file
// Save writes, so the caption names it as after Open.
void MainWindow::filesDropped(HDROP drop) {
    const UINT length = ::DragQueryFileW(drop, 0, nullptr, 0);
    if (length == 0) return;  // a drop without a file
    std::wstring path(static_cast<std::size_t>(length) + 1, L'\0');
    path.resize(::DragQueryFileW(drop, 0, path.data(), length + 1));
    try {
        files_->openPicture(path);
    } catch (const std::bad_alloc&) {
        reportCommandFailure(text::kNotEnoughMemory);
    }
}

void MainWindow::saveTargetChanged() {
    const std::wstring& path = document_->state().currentPath;
    const std::wstring caption = path.empty() ? std::wstring(text::kProgramTitle) : text::kTitlePrefix + path;
    ::SetWindowTextW(hwnd(), caption.c_str());
}

void MainWindow::selectionFinished() {
    EditorState& state = document_->state();
    state.record(EditorEvent::SelectionFinished);
    commandsChanged();
}

void MainWindow::pictureAreaActivated() {
    if (::GetFocus() != hwnd()) ::SetFocus(hwnd());
}

}  // namespace pixora::win
