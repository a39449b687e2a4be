#pragma once
// For the tests only: records every buffer that the program and SaveJPG.dll
// hand to WriteFile, each as a file of its own in a folder the test names,
// so that a test can tell what reached any file, however briefly that file
// existed.
#include <string>

namespace pixora::gui {

// Hooks WriteFile in the program and in the SaveJPG.dll of `programFolder`
// (loaded here, so that the program's own load finds the same module).
// False when a hook could not be set.
bool recordWritesInto(const std::wstring& logFolder, const std::wstring& programFolder);

}  // namespace pixora::gui
