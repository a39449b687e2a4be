/*
 * Reads and writes single registry values for RegistryAccess. Each call finds the key and value
 * name, opens the key, or creates it when writing, does one query or set, and lets RegKey close
 * the key on return. The one-path forms do the work through Locate, WriteValue and ReadValue. The
 * two-part forms only build a path with BuildPath and hand it to their one-path twin. Numbers are
 * stored as decimal text and come back through GetValueText and LeadingDecimal.
 */
#include "support/registry_access.h"

#include <windows.h>

#include <cstring>
#include <optional>
#include <vector>

#include "support/path_rules.h"
#include "support/win_handles.h"

namespace {

// Maps a RegistryRoot code to its predefined key; an unlisted code gives nullptr, but Locate and
// TwoPartValuePath refuse such codes before any call gets here.
HKEY RootKey(RegistryRoot root) {
  switch (root) {
    case RootClasses: return HKEY_CLASSES_ROOT;
    case RootUser: return HKEY_CURRENT_USER;
    case RootMachine: return HKEY_LOCAL_MACHINE;
  }
  return nullptr;
}

// The key and value name of a path, or nothing when the root is unknown or
// the path does not fit the installer's path buffers.
std::optional<ValuePath> Locate(RegistryRoot root, std::string_view path) {
  // An unknown root, or a path that FitsPathBuffer rejects, ends here with nothing, so no key is
  // ever opened for it.
  if (!IsKnownRegistryRoot(root) || !FitsPathBuffer(path)) return std::nullopt;
  return SplitValuePath(path);
}

std::optional<std::string> BuildPath(RegistryRoot root, std::string_view key, std::string_view name) {
  auto path = TwoPartValuePath(root, key, name);
  // The length is checked on the built path, so a short key can still fail once "Software\" and
  // the value name are added.
  if (!path || !FitsPathBuffer(*path)) return std::nullopt;
  return path;
}

bool OpenKey(RegistryRoot root, const std::string& key, REGSAM access, RegKey& opened) {
  return ::RegOpenKeyExA(RootKey(root), key.c_str(), 0, access, opened.Receive()) == ERROR_SUCCESS;
}

bool OpenOrCreateKey(RegistryRoot root, const std::string& key, RegKey& opened) {
  // Opening first leaves an existing key untouched; RegCreateKeyExA is asked to make the key only
  // when that open fails.
  if (OpenKey(root, key, KEY_ALL_ACCESS, opened)) return true;
  // RegCreateKeyExA takes a non-const class string, hence the writable empty array.
  char emptyClass[] = "";
  return ::RegCreateKeyExA(RootKey(root), key.c_str(), 0, emptyClass, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                           opened.Receive(), nullptr) == ERROR_SUCCESS;
}

bool WriteValue(RegistryRoot root, std::string_view path, DWORD type, const void* bytes, DWORD length) {
  const auto where = Locate(root, path);
  RegKey key;
  if (!where || !OpenOrCreateKey(root, where->key, key)) return false;
  return ::RegSetValueExA(key.Get(), where->name.c_str(), 0, type, static_cast<const BYTE*>(bytes), length) ==
         ERROR_SUCCESS;
}

// Reads a value into `buffer` of `size` bytes; `size` becomes the stored length.
bool ReadValue(RegistryRoot root, std::string_view path, DWORD& type, void* buffer, DWORD& size) {
  const auto where = Locate(root, path);
  RegKey key;
  // Reading opens with KEY_READ only and never creates a key. `size` goes in as the buffer's
  // capacity and comes back as the stored length, so a value larger than the buffer makes the
  // query fail.
  if (!where || !OpenKey(root, where->key, KEY_READ, key)) return false;
  return ::RegQueryValueExA(key.Get(), where->name.c_str(), nullptr, &type, static_cast<BYTE*>(buffer), &size) ==
         ERROR_SUCCESS;
}

// A stored string need not carry its NUL; never read past what was stored.
std::string StoredText(const char* data, DWORD size) { return std::string(data, ::strnlen(data, size)); }

}  // namespace

bool RegistryAccess::SetValueText(RegistryRoot root, std::string_view path, std::string_view text) {
  const std::string stored(text);
  // The length counts the terminating NUL, so "abc" is stored as 4 bytes.
  return WriteValue(root, path, REG_SZ, stored.c_str(), static_cast<DWORD>(stored.size() + 1));
}

bool RegistryAccess::SetValueNumber(RegistryRoot root, std::string_view path, std::int32_t number) {
  return SetValueText(root, path, std::to_string(number));
}

bool RegistryAccess::SetValueBinary(RegistryRoot root, std::string_view path, const void* bytes, std::uint32_t length) {
  return WriteValue(root, path, REG_BINARY, bytes, length);
}

bool RegistryAccess::HasKey(RegistryRoot root, std::string_view path) {
  const auto where = Locate(root, path);
  RegKey key;
  // Only the key part is opened; the value name that Locate split off is not used.
  return where && OpenKey(root, where->key, KEY_READ, key);
}

bool RegistryAccess::GetValueText(RegistryRoot root, std::string_view path, std::string& text) {
  // Zeroed, so that a short REG_DWORD never shows uninitialised bytes.
  std::vector<char> data(kTextCapacity, 0);
  DWORD type = REG_NONE;
  // Starts at the full buffer capacity; ReadValue replaces it with the length actually stored.
  DWORD size = kTextCapacity;
  if (!ReadValue(root, path, type, data.data(), size)) return false;

  switch (type) {
    case REG_SZ:
    // StoredText stops at the first NUL within `size`, so stored bytes "ab\0" give "ab".
    case REG_EXPAND_SZ: text = StoredText(data.data(), size); return true;
    case REG_DWORD: {
      DWORD number = 0;
      std::memcpy(&number, data.data(), sizeof number);
      // The double word is shown as signed, so 0xFFFFFFFF becomes "-1".
      text = std::to_string(static_cast<std::int32_t>(number));
      return true;
    }
    // Both fallbacks set a text but return false, so callers must check the result before using
    // `text`.
    case REG_BINARY: text = "Binary data"; return false;
    default: text = "Can't convert to string"; return false;
  }
}

bool RegistryAccess::GetValueNumber(RegistryRoot root, std::string_view path, std::int32_t& number) {
  std::string text;
  if (!GetValueText(root, path, text)) return false;
  // A text with no leading number gives 0 and still returns true; "12abc" gives 12.
  number = LeadingDecimal(text);
  return true;
}

bool RegistryAccess::GetValueBinary(RegistryRoot root, std::string_view path, void* buffer, std::uint32_t size) {
  DWORD type = REG_NONE;
  // Works on a copy of the caller's size, so the stored length is not reported back.
  DWORD stored = size;
  return ReadValue(root, path, type, buffer, stored);
}

bool RegistryAccess::SetValueText(RegistryRoot root, std::string_view key, std::string_view name,
                                  std::string_view text) {
  const auto path = BuildPath(root, key, name);
  // A failed build, from an unknown root or a path that is too long, returns false without
  // touching the registry.
  return path && SetValueText(root, *path, text);
}

bool RegistryAccess::SetValueNumber(RegistryRoot root, std::string_view key, std::string_view name,
                                    std::int32_t number) {
  const auto path = BuildPath(root, key, name);
  return path && SetValueNumber(root, *path, number);
}

bool RegistryAccess::SetValueBinary(RegistryRoot root, std::string_view key, std::string_view name, const void* bytes,
                                    std::uint32_t length) {
  // The binary two-part forms accept RootUser only; any other root gets no path and so returns
  // false.
  const auto path = root == RootUser ? BuildPath(root, key, name) : std::nullopt;
  return path && SetValueBinary(root, *path, bytes, length);
}

bool RegistryAccess::HasKey(RegistryRoot root, std::string_view key, std::string_view name) {
  const auto path = BuildPath(root, key, name);
  return path && HasKey(root, *path);
}

bool RegistryAccess::GetValueText(RegistryRoot root, std::string_view key, std::string_view name, std::string& text) {
  const auto path = BuildPath(root, key, name);
  return path && GetValueText(root, *path, text);
}

bool RegistryAccess::GetValueNumber(RegistryRoot root, std::string_view key, std::string_view name,
                                    std::int32_t& number) {
  const auto path = BuildPath(root, key, name);
  return path && GetValueNumber(root, *path, number);
}

bool RegistryAccess::GetValueBinary(RegistryRoot root, std::string_view key, std::string_view name, void* buffer,
                                    std::uint32_t size) {
  const auto path = root == RootUser ? BuildPath(root, key, name) : std::nullopt;
  return path && GetValueBinary(root, *path, buffer, size);
}
