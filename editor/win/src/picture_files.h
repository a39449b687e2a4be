#pragma once
// Opening and saving pictures: Open and a dropped file both come here
// (OpenPicture), and so do the three save commands and the unlocking of a
// password-locked area before Restore.
//
// Today a file is always opened as a plain picture, and the save commands do
// not write anything yet: the JPEG writer and the stored-area file format
// complete this class. They find everything they need in the Document (the
// state, the view's DC and pixels, the kept area's DC) and in EditorWindows.
#include "document.h"
#include "editor_windows.h"

namespace pixora::win {

class PictureFiles {
public:
    PictureFiles(Document& document, EditorWindows& windows) : document_(document), windows_(windows) {}

    // OpenPicture: opens the file at the state's currentPath.
    void openPicture();

    void save();
    void saveAs();
    void saveWithPassword();

    // Called by Restore while a locked file is open; false (after its
    // message) when the area stays locked.
    bool unlockArea();

private:
    void openPlainPicture();

    Document& document_;
    EditorWindows& windows_;
};

}  // namespace pixora::win
