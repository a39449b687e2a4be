#pragma once
// In-memory dialog templates: the editor's small boxes need no resource of
// the program, so every program that links the editor's windows can show
// them. Texts are set at run time (they are wide).
#include <windows.h>

#include <vector>

namespace pixora::win {

class DialogTemplate {
public:
    DialogTemplate(DWORD style, short w, short h) {
        words_.resize(sizeof(DLGTEMPLATE) / sizeof(WORD));
        auto* t = reinterpret_cast<DLGTEMPLATE*>(words_.data());
        t->style = style;
        t->cx = w;
        t->cy = h;
        words_.push_back(0);  // no menu
        words_.push_back(0);  // the standard dialog class
        words_.push_back(0);  // caption: set at run time (wide texts)
        words_.push_back(9);  // font size (DS_SETFONT)
        addText(L"MS Shell Dlg");
    }

    void addItem(DWORD style, short x, short y, short w, short h, int id, WORD atom) {
        while (words_.size() % 2 != 0) words_.push_back(0);  // items are DWORD-aligned
        const std::size_t at = words_.size();
        words_.resize(at + sizeof(DLGITEMTEMPLATE) / sizeof(WORD));
        auto* item = reinterpret_cast<DLGITEMTEMPLATE*>(words_.data() + at);
        item->style = style | WS_CHILD | WS_VISIBLE;
        item->x = x;
        item->y = y;
        item->cx = w;
        item->cy = h;
        item->id = static_cast<WORD>(id);
        words_.push_back(0xFFFF);  // predefined class by atom
        words_.push_back(atom);
        words_.push_back(0);  // text: set at run time
        words_.push_back(0);  // no creation data
        header()->cdit++;
    }

    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    DLGTEMPLATE* header() { return reinterpret_cast<DLGTEMPLATE*>(words_.data()); }
    void addText(const wchar_t* s) {
        do words_.push_back(static_cast<WORD>(*s));
        while (*s++);
    }
    std::vector<WORD> words_;  // WORD-aligned storage, as the template needs
};

inline constexpr WORD kButtonAtom = 0x0080;
inline constexpr WORD kEditAtom = 0x0081;
inline constexpr WORD kStaticAtom = 0x0082;

}  // namespace pixora::win
