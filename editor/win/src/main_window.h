#pragma once
// Form1: the main window with its menu bar, the toolbar row and the picture
// area under it. It carries out the commands of the menus, the buttons and
// the shortcuts, and keeps the command states of the menus and the toolbar in
// step with the document.
#include <memory>

#include "about_box.h"
#include "document.h"
#include "dpi.h"
#include "editor_windows.h"
#include "options_dialog.h"
#include "picture_area.h"
#include "picture_files.h"
#include "toolbar.h"
#include "window.h"

namespace pixora::win {

class MainWindow : public Window, private EditorWindows, private PictureAreaEvents {
public:
    explicit MainWindow(KeptAreaAllocator keptAreaAllocator = {});
    ~MainWindow() override;

    void show(int showCommand);
    // Gives the main window's shortcuts and the dialog keys of its modeless
    // windows their chance at a message; true when it was used.
    bool preTranslate(MSG& msg);
    // The picture the program was started with: the same checks and
    // messages as Open; a refused one leaves the empty window.
    void openPicture(const std::wstring& path);

protected:
    LRESULT handleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void createContent(KeptAreaAllocator keptAreaAllocator);
    void arrangeWindows();
    void paintSeparator();
    void onCommand(int id);
    void runCommand(int id);
    void reportCommandFailure(const wchar_t* message);
    bool mayLeave();
    void leaveCommand();
    void onDpiChanged(int dpi, const RECT& suggested);

    void openCommand();
    void mosaicCommand();
    void restoreCommand();
    void optionsCommand();
    void aboutCommand();
    void helpCommand();
    void homePageCommand();
    bool isCommandAvailable(int id) const;

    // EditorWindows
    HWND mainWindow() const override { return hwnd(); }
    void fitChildToPicture() override;
    void hideSelectionBand() override;
    void refreshView() override;
    void commandsChanged() override;
    void saveTargetChanged() override;
    std::uint8_t jpegQuality() const override;

    // PictureAreaEvents
    void filesDropped(HDROP drop) override;
    void selectionFinished() override;
    void pictureAreaActivated() override;

    Dpi dpi_;
    AcceleratorTable shortcuts_;
    std::unique_ptr<Toolbar> toolbar_;
    std::unique_ptr<Document> document_;
    std::unique_ptr<PictureArea> pictureArea_;
    std::unique_ptr<PictureFiles> files_;
    std::unique_ptr<OptionsDialog> options_;
    std::unique_ptr<AboutBox> about_;
    Icon largeIcon_;
    Icon smallIcon_;
};

}  // namespace pixora::win
