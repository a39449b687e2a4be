#include "ui/dialog_rules.h"

DialogPoint CentredPosition(const DialogRect& desktop, long width, long height) {
  const long dx = desktop.right - (desktop.left + width);
  const long dy = desktop.bottom - (desktop.top + height);
  return {desktop.left + dx / 2, desktop.top + dy / 2};
}

int StreamFormatFor(std::string_view path) {
  // ".rtf" alone names no file; it is not taken for rich text.
  if (path.size() < 5) return kStreamText;
  return path.substr(path.size() - 4) == ".rtf" ? kStreamRtf : kStreamText;
}
