#include "picture_files.h"

#include "picture_loader.h"
#include "ui_text.h"

namespace pixora::win {

void PictureFiles::openPicture() {
    EditorState& state = document_.state();
    state.locked = false;
    windows_.hideSelectionBand();
    try {
        openPlainPicture();
    } catch (const UnreadablePicture&) {
        // The view, the area and the commands stay as they were.
        ::MessageBoxW(windows_.mainWindow(), text::kUnreadablePicture, text::kProgramTitle, MB_OK | MB_ICONWARNING);
    }
}

void PictureFiles::openPlainPicture() {
    DibImage picture = loadPicture(document_.state().currentPath);
    document_.replaceView(std::move(picture));
    windows_.fitChildToPicture();

    EditorState& state = document_.state();
    state.record(EditorEvent::PlainPictureOpened);
    state.area = Rect{};
    // The kept area belonged to the previous picture: without this, a later
    // save would store that picture's pixels with the new one.
    state.mosaicApplied = false;
    windows_.commandsChanged();
}

// The three save commands exist with their menu items, buttons and states;
// writing JPEG files (and the stored-area format) is added with the JPEG
// writer library. Until then they leave the picture and the states alone.
void PictureFiles::save() {}
void PictureFiles::saveAs() {}
void PictureFiles::saveWithPassword() {}

bool PictureFiles::unlockArea() {
    // Nothing opens a locked file before the stored-area reader exists; the
    // area then stays locked, with the message a wrong password gives.
    ::MessageBoxW(windows_.mainWindow(), text::kWrongPassword, text::kWrongPasswordTitle, MB_OK | MB_ICONERROR);
    return false;
}

}  // namespace pixora::win
