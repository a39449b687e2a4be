#pragma once
// EarlierValues: the registry values an installation wrote, each as it was
// before the installation touched it: the type and bytes it held, or that
// it was not there. The record is kept beside setup.log, so that the
// uninstaller puts back what was there before the product came (a file
// type's earlier program, a setting the script overwrote) and deletes only
// the values the installation made.
//
// The file is text with CR LF line ends, scrambled like setup.log unless
// the script asks for text logs:
//   [EARLIERVALUES]
//   <root>,<subkey>,<value name>                        was not there
//   <root>,<subkey>,<value name>,<type>,<data>          held this
// Fields are written as in setup.log's REGVALUES (a comma as "&comma;", a
// key's default value as "(Default)"); the type is the registry's type
// number in decimal, the data its bytes as pairs of hexadecimal digits.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The record's file name, in the folder of setup.log.
constexpr std::string_view kEarlierValuesFileName = "setupreg.log";
constexpr std::string_view kEarlierValuesHeader = "[EARLIERVALUES]";

struct EarlierValue {
  std::string root;  // HKCR, HKCU, HKLM or HKU, as the rows write it
  std::string key;
  std::string name;  // "(Default)" for the key's default value
  bool existed = false;
  std::uint32_t type = 0;
  std::string data;
};

// Whether both name the same value: the same root, and key and value name
// equal without regard to ASCII case, as the registry compares them.
bool SameRegistryValue(const EarlierValue& value, std::string_view root, std::string_view key, std::string_view name);

class EarlierValues {
public:
  // Keeps the first state given for a value: a value written twice goes
  // back to what it held before the first write. False when the value was
  // known already, or when a name holds a control character (the
  // uninstaller could not read it back, and setup.log does not list it).
  bool Add(EarlierValue value);
  // The record of an earlier installation of the product into the same
  // folder. It knows the values as they were before the product came, so
  // its entry wins over this run's for a value both name; this run's
  // entries for values it does not name follow its own.
  void KeepEarlier(const EarlierValues& earlier);

  const EarlierValue* Find(std::string_view root, std::string_view key, std::string_view name) const;
  const std::vector<EarlierValue>& Entries() const { return entries_; }
  bool Empty() const { return entries_.empty(); }

  // The file's text, entries in the order they were added.
  std::string Text() const;

private:
  std::vector<EarlierValue> entries_;
};

// Takes the stored bytes, scrambled or not. Nothing when they are no such
// record (no header). A line that cannot be read (an unknown root, too few
// fields, data that is no hexadecimal) is passed over: one damaged line
// must not cost the others.
std::optional<EarlierValues> ReadEarlierValues(std::string bytes);
