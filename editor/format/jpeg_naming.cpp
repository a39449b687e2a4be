#include "jpeg_naming.h"

#include <algorithm>

namespace pixora::format {

std::wstring WithJpegExtension(const std::wstring& path) {
  if (path.find(L".jpg") != std::wstring::npos || path.find(L".jpeg") != std::wstring::npos) {
    return path;
  }
  return path + L".jpg";
}

int JpegQualityForSetting(int setting) {
  return std::clamp(setting, 1, 10) * 5 + 50;
}

}  // namespace pixora::format
