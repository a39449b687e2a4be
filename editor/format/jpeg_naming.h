#pragma once
// Small rules about the JPEG files Pixora writes.
#include <string>

namespace pixora::format {

// A save target that contains neither ".jpg" nor ".jpeg" (exact case,
// anywhere in the path) gets ".jpg" appended. The test is deliberately
// case-sensitive: "PIC.JPG" becomes "PIC.JPG.jpg", as earlier versions did,
// so users find their files where they always did.
std::wstring WithJpegExtension(const std::wstring& path);

// The quality setting 1..10 of the toolbar maps to JPEG quality 55..100.
int JpegQualityForSetting(int setting);

}  // namespace pixora::format
