#pragma once
// The places where Pixora's wide texts meet narrow ANSI ones: the password
// key of the locked kind and the narrow path that the JPEG writer takes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "password_key.h"

namespace pixora::format {

// `text` in the code page `codePage` exactly, or nothing when any character
// has no form there (it would become a default or best-fit character). Code
// pages such as UTF-8 (65001), which Windows can use as the ANSI one, refuse
// the flags that report substitutes; there the text must come back unchanged
// from its narrow form instead.
std::optional<std::string> ExactNarrowText(std::wstring_view text, unsigned codePage);

// The character's one byte in the system's ANSI code page; nothing when the
// code page has no single-byte form for it (no best-fit substitutes: a
// password typed as 'a' must not unlock what was locked with an 'à').
std::optional<std::uint8_t> AnsiSingleByte(wchar_t c);

// MakePasswordKey with the system's ANSI code page.
PasswordKey MakeAnsiPasswordKey(std::wstring_view password);

// A narrow path that names the same file: the exact ANSI form when every
// character has one, else the short (8.3) form of the folder, which is plain
// ASCII, followed by the file name (which must then convert exactly). The
// folder must exist. Nothing when no narrow name reaches the file.
std::optional<std::string> NarrowPathFor(const std::wstring& path);

}  // namespace pixora::format
