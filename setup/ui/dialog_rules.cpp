/*
 * Pure string and arithmetic rules for the dialogs, with no window calls, so the rules tests can
 * run them directly.
 */
#include "ui/dialog_rules.h"

DialogPoint CentredPosition(const DialogRect& desktop, long width, long height) {
  // Space left over on each axis; halving it leaves any odd pixel on the right or bottom, e.g.
  // 1280 - 471 = 809 gives x = 404.
  const long dx = desktop.right - (desktop.left + width);
  const long dy = desktop.bottom - (desktop.top + height);
  return {desktop.left + dx / 2, desktop.top + dy / 2};
}

int StreamFormatFor(std::string_view path) {
  // ".rtf" alone names no file; it is not taken for rich text.
  if (path.size() < 5) return kStreamText;
  return path.substr(path.size() - 4) == ".rtf" ? kStreamRtf : kStreamText;
}

char AccessKeyOf(std::string_view text) {
  // Stops one short of the end, so a trailing lone "&" yields no key.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    const char key = text[i + 1];
    if (key == '&') {
      ++i;
      continue;
    }
    return key >= 'a' && key <= 'z' ? static_cast<char>(key - 'a' + 'A') : key;
  }
  return 0;
}

std::string WithoutAccessKeys(std::string_view text) {
  std::string plain;
  // An access key's own character is kept and only its "&" is dropped, e.g. "N&o" gives "No".
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      plain += text[i];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '&') {
      plain += '&';
      ++i;
      continue;
    }
    // "(&Y)": the brackets only carry the key, so they go with it.
    if (!plain.empty() && plain.back() == '(' && i + 2 < text.size() && text[i + 2] == ')') {
      plain.pop_back();
      i += 2;
    }
  }
  return plain;
}
