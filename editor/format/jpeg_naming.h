#pragma once
// Small rules about the JPEG files Pixora writes.
#include <string>

namespace pixora::format {

// A save target that contains neither ".jpg" nor ".jpeg" anywhere in the
// path gets ".jpg" appended. Letter case does not count, as it does not in
// Windows file names: a camera's "IMG_0001.JPG" is saved as itself, not as
// "IMG_0001.JPG.jpg" beside a deleted original.
std::wstring WithJpegExtension(const std::wstring& path);

// The quality setting 1..10 of the toolbar maps to JPEG quality 55..100.
int JpegQualityForSetting(int setting);

}  // namespace pixora::format
