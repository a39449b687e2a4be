#pragma once
// The registry and file-type rows of the script, parsed into plain values,
// and the conversion of a value row's data into the bytes the registry
// stores. In every field of these two sections "&comma;" stands for a
// literal comma; nothing is trimmed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/registry_rules.h"

enum class RegistryRecordType { Key, Value };

// A REGISTRY_ENTRIES row (also the form of the uninstall registration rows).
struct RegistryRow {
  std::string typeText;                    // field 1: "key" or "value"
  std::string rootText;                    // field 2, as written (it is recorded that way)
  std::string subkey;                      // field 3
  std::string valueName;                   // field 4 (value rows)
  std::string valueType;                   // field 5 (value rows): only its first character counts
  std::string data;                        // field 6 (value rows)
  std::optional<RegistryHive> root;        // nothing for an unknown root name
  std::optional<RegistryRecordType> type;  // nothing for an unknown record type

  // "(Default)", exactly, names the key's default value.
  bool IsDefaultValue() const { return valueName == "(Default)"; }
  // The name to hand to the registry: empty for the default value.
  std::string ApiValueName() const { return IsDefaultValue() ? std::string() : valueName; }
};
RegistryRow ParseRegistryRow(std::string_view row);

// The error-log line of a row that cannot be carried out at all: a bad root
// (checked first, so such a row always reports its root), then a bad record
// type. Nothing for a row whose root and type are known.
std::optional<std::string> RegistryRowProblem(const RegistryRow& row);

// The value types the registry stores these rows as (the system's numbers).
constexpr std::uint32_t kRegString = 1;  // REG_SZ
constexpr std::uint32_t kRegBinary = 3;  // REG_BINARY
constexpr std::uint32_t kRegDword = 4;   // REG_DWORD, little-endian

enum class ValueConversion {
  NothingToWrite,  // the type field is empty: the row succeeds without a write
  Write,
  BadType,  // the type is none of B, D, S: the row fails
};

struct RegistryValueData {
  ValueConversion outcome = ValueConversion::NothingToWrite;
  std::uint32_t type = 0;
  std::vector<std::uint8_t> bytes;
};

// By the first character of the type, in either case:
//  - S: the text with its terminating zero;
//  - D: a hexadecimal number read like strtoul with base 16 (leading white
//    space, an optional sign and 0x, digits up to the first non-digit, 0 when
//    there are none); a number beyond 32 bits gives FFFFFFFF, as the 32-bit
//    strtoul does, rather than whatever bits happen to remain;
//  - B: hexadecimal tokens separated by spaces, tabs, CR or LF, each read
//    like a D number and stored as the last two hex digits it has (the low
//    eight bits of its full value, however long it is).
// Empty data of any known or unknown type is an empty string value.
RegistryValueData ConvertRegistryValue(std::string_view valueType, std::string_view data);

// The number of a D value, as described above.
std::uint32_t ReadHexNumber(std::string_view text);
// The bytes of a B value, as described above.
std::vector<std::uint8_t> ReadHexBytes(std::string_view text);

// A FILE_TYPES row.
struct FileTypeRow {
  std::string extension;    // field 1, with its dot
  std::string typeName;     // field 2: the class key below HKEY_CLASSES_ROOT
  std::string description;  // field 3
  std::string openCommand;  // field 4
  std::string iconFile;     // field 5; empty: no icon
  std::string iconIndex;    // field 6; empty: none
};
FileTypeRow ParseFileTypeRow(std::string_view row);

// One key a file-type row makes below HKEY_CLASSES_ROOT, with the default
// value it gets and the keys recorded for the uninstaller once it has been
// made. A key that cannot be made ends the row there, without a message;
// the keys recorded before stay recorded.
struct FileTypeKeyStep {
  std::string subkey;
  std::string defaultValue;
  std::vector<std::string> recordedSubkeys;  // in recording order, all below HKCR
};
// Extension, type, its open command and, when there is an icon file, its
// DefaultIcon key: seven recorded keys with an icon and six without (the
// command key is recorded twice).
std::vector<FileTypeKeyStep> FileTypeKeySteps(const FileTypeRow& row);
