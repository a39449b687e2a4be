#pragma once
// What the picture operations need from the editor's windows: the owner for
// their dialogs, the picture area, the rubber band and the command buttons.
// The main window implements it.
#include <windows.h>

#include <cstdint>

namespace pixora::win {

class EditorWindows {
public:
    virtual ~EditorWindows() = default;
    virtual HWND mainWindow() const = 0;
    // FitChildToPicture: the document window takes the view's size at (0, 0).
    virtual void fitChildToPicture() = 0;
    virtual void hideSelectionBand() = 0;
    // Repaints the view from its persistent image after direct drawing.
    virtual void refreshView() = 0;
    // Shows the document's command states on the menus and the toolbar.
    virtual void commandsChanged() = 0;
    // The file that Save writes has changed: the caption names it.
    virtual void saveTargetChanged() = 0;
    // JpegQuality: the quality box's value x 5 + 50, for the JPEG writer.
    virtual std::uint8_t jpegQuality() const = 0;
};

}  // namespace pixora::win
