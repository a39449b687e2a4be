#include "ui/control.h"

#include <richedit.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "support/wide_text.h"
#include "ui/dialog_rules.h"

Control::Control(HWND dialog, int id, bool staysEnabled) : window_(::GetDlgItem(dialog, id)) {
  if (!staysEnabled) Disable();
}

void Control::SetText(const std::string& text) const {
  ::SendMessageA(window_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void Control::SetText(const ScreenText& text) const { ShowText(window_, text); }

std::string Control::GetText() const {
  char buffer[kMaxText + 1] = {};
  const LRESULT length = ::SendMessageA(window_, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
  return std::string(buffer, length > 0 ? static_cast<std::size_t>(length) : 0);
}

int Control::TextLength() const { return static_cast<int>(::SendMessageA(window_, WM_GETTEXTLENGTH, 0, 0)); }

void Control::Show() const { ::ShowWindow(window_, SW_SHOW); }
void Control::Hide() const { ::ShowWindow(window_, SW_HIDE); }
void Control::Enable() const { ::EnableWindow(window_, TRUE); }
void Control::Disable() const { ::EnableWindow(window_, FALSE); }
void Control::Check() const { ::SendMessageA(window_, BM_SETCHECK, BST_CHECKED, 0); }
void Control::Uncheck() const { ::SendMessageA(window_, BM_SETCHECK, BST_UNCHECKED, 0); }
bool Control::IsChecked() const { return ::SendMessageA(window_, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void Control::AddString(const std::string& text) const {
  ::SendMessageA(window_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void Control::SelectString(const std::string& text) const {
  ::SendMessageA(window_, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
}

std::string Control::SelectedText(std::size_t bufferSize) const {
  const LRESULT index = ::SendMessageA(window_, LB_GETCURSEL, 0, 0);
  if (index == LB_ERR || bufferSize == 0) return std::string();
  const LRESULT length = ::SendMessageA(window_, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == LB_ERR) return std::string();
  // LB_GETTEXT takes no buffer size: read the whole item, then cut it to
  // what the caller's buffer would hold.
  std::vector<char> item(static_cast<std::size_t>(length) + 1);
  const LRESULT copied =
      ::SendMessageA(window_, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item.data()));
  if (copied == LB_ERR) return std::string();
  std::string text(item.data(), static_cast<std::size_t>(copied));
  if (text.size() > bufferSize - 1) text.resize(bufferSize - 1);
  return text;
}

void Control::SetFocus() const { ::SetFocus(window_); }

void Control::SetIcon(HICON icon) const { ::SendMessageA(window_, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0); }

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

DWORD CALLBACK ReadStream(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* delivered) {
  auto* file = reinterpret_cast<std::FILE*>(cookie);
  *delivered = static_cast<LONG>(std::fread(buffer, 1, static_cast<std::size_t>(wanted), file));
  return 0;
}

// UTF-16 text handed to the control in the pieces it asks for.
struct WideSource {
  const char* next;
  std::size_t left;
};

DWORD CALLBACK ReadWide(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* delivered) {
  auto* source = reinterpret_cast<WideSource*>(cookie);
  // Whole UTF-16 units only, so that no character is cut between pieces.
  std::size_t count = std::min(source->left, static_cast<std::size_t>(wanted > 0 ? wanted : 0)) & ~std::size_t{1};
  std::memcpy(buffer, source->next, count);
  source->next += count;
  source->left -= count;
  *delivered = static_cast<LONG>(count);
  return 0;
}

std::string ReadAll(std::FILE* file) {
  std::string bytes;
  char buffer[4096];
  for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, read);
  return bytes;
}

}  // namespace

void RichText::StreamFile(const std::string& path, int format, unsigned codePage) const {
  // Text mode: CR LF arrives as LF and a byte 0x1A ends the data, as the
  // control expects of a text file.
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rt"));
  if (!file) return;
  // A plain text of a language that names its code page is read in that
  // code page, as the page's own texts are, and reaches the control as
  // UTF-16: the system's code page would garble it. Rich text names its
  // own character sets.
  if (format == kStreamText && codePage != kSystemCodePage && CodePageInstalled(codePage)) {
    const std::wstring text = WideText(ScreenText(ReadAll(file.get()), codePage));
    WideSource source{reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t)};
    EDITSTREAM stream{};
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
    stream.pfnCallback = &ReadWide;
    ::SendMessageW(Handle(), EM_STREAMIN, static_cast<WPARAM>(SF_TEXT | SF_UNICODE), reinterpret_cast<LPARAM>(&stream));
    return;
  }
  EDITSTREAM stream{};
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(file.get());
  stream.pfnCallback = &ReadStream;
  ::SendMessageA(Handle(), EM_STREAMIN, static_cast<WPARAM>(format), reinterpret_cast<LPARAM>(&stream));
}
