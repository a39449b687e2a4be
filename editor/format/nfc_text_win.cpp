#include "nfc_text_win.h"

#include <windows.h>

#include "secret_bytes.h"

namespace pixora::format {

namespace {

using NormalizeStringProc = int(WINAPI*)(int, LPCWSTR, int, LPWSTR, int);
constexpr int kNormalizationC = 1;

// kernel32 has it from Windows Vista on; older systems only with normaliz.dll.
NormalizeStringProc normalizer() {
  if (HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll")) {
    if (FARPROC found = ::GetProcAddress(kernel, "NormalizeString"))
      return reinterpret_cast<NormalizeStringProc>(reinterpret_cast<void*>(found));
  }
  wchar_t system[MAX_PATH] = {};
  const UINT length = ::GetSystemDirectoryW(system, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  HMODULE library = ::LoadLibraryW((std::wstring(system, length) + L"\\normaliz.dll").c_str());
  if (!library) return nullptr;
  return reinterpret_cast<NormalizeStringProc>(reinterpret_cast<void*>(::GetProcAddress(library, "NormalizeString")));
}

}  // namespace

std::wstring NfcText(std::wstring_view text) {
  if (text.empty() || text.size() > 0x10000) return std::wstring(text);
  const NormalizeStringProc normalize = normalizer();
  if (!normalize) return std::wstring(text);
  const int length = static_cast<int>(text.size());
  // The estimate can be short; the normaliser then says how much it needs.
  int room = normalize(kNormalizationC, text.data(), length, nullptr, 0);
  for (int attempt = 0; attempt < 4 && room > 0; ++attempt) {
    std::wstring out(static_cast<std::size_t>(room), L'\0');
    const int got = normalize(kNormalizationC, text.data(), length, out.data(), room);
    if (got > 0) {
      // Shrinking keeps the buffer: nothing of the text is left behind.
      WipeMemory(out.data() + got, (out.size() - static_cast<std::size_t>(got)) * sizeof(wchar_t));
      out.resize(static_cast<std::size_t>(got));
      return out;
    }
    WipeMemory(out.data(), out.size() * sizeof(wchar_t));
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
    room = -got;
  }
  return std::wstring(text);
}

}  // namespace pixora::format
