/*
 * Builds the main window's menu bar and its accelerator table from one set of tables, kMenus, so
 * that each menu item and its shortcut carry the same command identifier. createMenuBar walks
 * every column and entry, turning a null caption into a separator and appending the key name after
 * a tab. createShortcuts walks the same entries and keeps only those with a key. enableMenuCommand
 * later maps a Command to its identifier to gray or enable the item.
 */
#include "menu_bar.h"

#include <string>

#include "command_ids.h"
#include "ui_text.h"

namespace pixora::win {

namespace {

// key feeds createShortcuts and keyName only the shown text; nothing in the code ties the two
// together.
struct MenuEntry {
    const wchar_t* caption;  // nullptr: a separator
    int command;
    WORD key;                // virtual key of the shortcut, 0 for none
    bool control;            // the shortcut needs Ctrl
    const wchar_t* keyName;  // shown at the right of the item
};

struct MenuColumn {
    const wchar_t* caption;
    const MenuEntry* entries;
    // Filled with std::size in kMenus, so it follows the length of its table.
    std::size_t count;
};

constexpr MenuEntry kFileMenu[] = {
        {text::kOpenItem, kCmdOpen, 'O', true, L"Ctrl+O"},
        {text::kSaveItem, kCmdSave, 'S', true, L"Ctrl+S"},
        {text::kSaveAsItem, kCmdSaveAs, 'A', true, L"Ctrl+A"},
        {text::kSaveWithPasswordItem, kCmdSaveWithPassword, 'C', true, L"Ctrl+C"},
        {nullptr, 0, 0, false, nullptr},  // kugiri
        {text::kExitItem, kCmdExit, 'X', true, L"Ctrl+X"},
};
constexpr MenuEntry kEditMenu[] = {
        {text::kRestoreItem, kCmdRestore, 'U', true, L"Ctrl+U"},
        {text::kMosaicItem, kCmdMosaic, 'M', true, L"Ctrl+M"},
        {nullptr, 0, 0, false, nullptr},  // kigiri2
        {text::kOptionsItem, kCmdOptions, 0, false, nullptr},
};
constexpr MenuEntry kHelpMenu[] = {
        {text::kHelpItem, kCmdHelp, VK_F1, false, L"F1"},
        {text::kHomePageItem, kCmdHomePage, 0, false, nullptr},
        {nullptr, 0, 0, false, nullptr},  // kugiri3
        {text::kAboutItem, kCmdAbout, 0, false, nullptr},
};
constexpr MenuColumn kMenus[] = {
        {text::kFileMenu, kFileMenu, std::size(kFileMenu)},
        {text::kEditMenu, kEditMenu, std::size(kEditMenu)},
        {text::kHelpMenu, kHelpMenu, std::size(kHelpMenu)},
};

// Gives the menu identifier of a Command, or 0 for any value the switch does not name.
int commandId(Command command) {
    switch (command) {
        case Command::Restore: return kCmdRestore;
        case Command::Save: return kCmdSave;
        case Command::Mosaic: return kCmdMosaic;
        case Command::SaveAs: return kCmdSaveAs;
        case Command::SaveWithPassword: return kCmdSaveWithPassword;
    }
    return 0;
}

// The same five commands commandId maps; these start grayed until enableMenuCommand turns them on.
bool isPictureCommand(int id) {
    return id == kCmdRestore || id == kCmdSave || id == kCmdMosaic || id == kCmdSaveAs || id == kCmdSaveWithPassword;
}

}  // namespace

HMENU createMenuBar() {
    HMENU bar = ::CreateMenu();
    for (const MenuColumn& column : kMenus) {
        HMENU popup = ::CreatePopupMenu();
        for (std::size_t i = 0; i < column.count; ++i) {
            const MenuEntry& e = column.entries[i];
            if (!e.caption) {
                ::AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
                continue;
            }
            std::wstring caption = e.caption;
            // The tab makes the menu show the key name aligned at the right of the item.
            if (e.keyName) caption += std::wstring(L"\t") + e.keyName;
            // The picture commands start unavailable (the state table's start).
            const UINT state = isPictureCommand(e.command) ? MF_GRAYED : MF_ENABLED;
            ::AppendMenuW(popup, MF_STRING | state, static_cast<UINT_PTR>(e.command), caption.c_str());
        }
        ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), column.caption);
    }
    return bar;
}

AcceleratorTable createShortcuts() {
    // Sixteen slots for the shortcuts of all columns; the tables give eight: five in File, two in
    // Edit and F1 in Help.
    ACCEL keys[16];
    int count = 0;
    for (const MenuColumn& column : kMenus) {
        for (std::size_t i = 0; i < column.count; ++i) {
            const MenuEntry& e = column.entries[i];
            if (!e.key) continue;
            keys[count].fVirt = static_cast<BYTE>(FVIRTKEY | (e.control ? FCONTROL : 0));
            keys[count].key = e.key;
            keys[count].cmd = static_cast<WORD>(e.command);
            ++count;
        }
    }
    // The AcceleratorTable takes over the handle that CreateAcceleratorTableW returns.
    return AcceleratorTable(::CreateAcceleratorTableW(keys, count));
}

void enableMenuCommand(HMENU menuBar, Command command, bool enabled) {
    ::EnableMenuItem(menuBar, static_cast<UINT>(commandId(command)), MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

}  // namespace pixora::win
