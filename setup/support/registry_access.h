#pragma once
// RegistryAccess: reads and writes single registry values named by one path
// (key, a backslash, value name) below one of three roots. Every call opens
// the key, does its work and closes it again; every failure is answered with
// false, never with an exception.
//
// The two-part forms take the key and the value name apart and build the
// path: key\name below RootClasses, Software\key\name below RootUser and
// RootMachine. The binary two-part forms exist for RootUser only; called
// with another root they return false.
//
// Paths (and built paths) longer than 259 characters are refused with false.

#include <cstdint>
#include <string>
#include <string_view>

#include "support/registry_rules.h"

class RegistryAccess {
public:
  // Value data read as text must fit this many bytes.
  static constexpr std::uint32_t kTextCapacity = 260;

  // Opens the key for writing, or creates it with its missing parents, and
  // writes the text as REG_SZ with its terminating NUL.
  static bool SetValueText(RegistryRoot root, std::string_view path, std::string_view text);
  // Numbers are stored as their decimal text.
  static bool SetValueNumber(RegistryRoot root, std::string_view path, std::int32_t number);
  static bool SetValueBinary(RegistryRoot root, std::string_view path, const void* bytes, std::uint32_t length);
  // True when the key part of the path can be opened; the value is not looked at.
  static bool HasKey(RegistryRoot root, std::string_view path);
  // REG_SZ and REG_EXPAND_SZ give their text (not expanded), REG_DWORD its
  // decimal text. REG_BINARY gives "Binary data" and any other type "Can't
  // convert to string", both with false. A key or value that cannot be read
  // gives false and leaves `text` untouched.
  static bool GetValueText(RegistryRoot root, std::string_view path, std::string& text);
  // The number at the start of the value's text; `number` is untouched on false.
  static bool GetValueNumber(RegistryRoot root, std::string_view path, std::int32_t& number);
  // Reads the raw value into the caller's buffer; true when it fits.
  static bool GetValueBinary(RegistryRoot root, std::string_view path, void* buffer, std::uint32_t size);

  static bool SetValueText(RegistryRoot root, std::string_view key, std::string_view name, std::string_view text);
  static bool SetValueNumber(RegistryRoot root, std::string_view key, std::string_view name, std::int32_t number);
  static bool SetValueBinary(RegistryRoot root, std::string_view key, std::string_view name, const void* bytes,
                             std::uint32_t length);
  static bool HasKey(RegistryRoot root, std::string_view key, std::string_view name);
  static bool GetValueText(RegistryRoot root, std::string_view key, std::string_view name, std::string& text);
  static bool GetValueNumber(RegistryRoot root, std::string_view key, std::string_view name, std::int32_t& number);
  static bool GetValueBinary(RegistryRoot root, std::string_view key, std::string_view name, void* buffer,
                             std::uint32_t size);
};
