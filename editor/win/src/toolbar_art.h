#pragma once
// The toolbar's pictures, drawn at run time so that they stay sharp at any
// screen resolution: a symbol with its caption under it, in colour or, for a
// disabled command, in greys.
#include <windows.h>

namespace pixora::win {

enum class ToolPicture { Open, Restore, Save, Mosaic, SaveAs, SaveWithPassword };

void drawToolPicture(HDC dc, const RECT& box, ToolPicture picture, bool enabled, HFONT captionFont);

// The small picture labels above the two setting boxes.
void drawPictureLabel(HDC dc, const RECT& box, const wchar_t* caption, HFONT font);

}  // namespace pixora::win
