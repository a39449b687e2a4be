#pragma once
// VariableStore: the installer's named texts. Names are compared byte for
// byte (so "AppDir" and "appdir" are two variables) and values are kept as
// written; "%name%" references are replaced only when a value is read.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/screen_text.h"

class VariableStore {
public:
  // Bounds of one expansion. A value that refers to itself, directly or
  // through others, would otherwise be replaced without end (and "%A%%A%"
  // doubles the text each round). Expansion stops after this many
  // replacements, or before a replacement that would make the text longer
  // than the length bound; what has been replaced so far stays replaced and
  // the rest of the text stays as it stands. Real texts need a handful of
  // replacements and a few hundred bytes.
  static constexpr std::size_t kMaxReplacements = 1000;
  static constexpr std::size_t kMaxExpandedLength = 64 * 1024;

  // The value, expanded when `expand` is set; the empty text for a missing
  // name. Reading changes nothing: a missing name stays missing, so a
  // reader never writes to the store another thread may be reading.
  std::string Get(std::string_view name, bool expand = true) const;
  void Set(std::string_view name, std::string_view value);
  // The raw value, or null when the name does not exist. Creates nothing.
  const std::string* Find(std::string_view name) const;
  bool Has(std::string_view name) const { return Find(name) != nullptr; }

  // True when the expanded value starts with "Y", "y" or "1".
  bool GetBool(std::string_view name) const;
  // The expanded value read as an unsigned number in `base` (2 to 36).
  std::uint32_t GetNumber(std::string_view name, int base) const;

  // Replaces "%name%" references of existing variables, in place. A
  // reference to a name that does not exist, a lone "%" and "%%" stay as
  // written. Inserted values are expanded in turn, within the bounds above.
  void Expand(std::string& text) const;

  // The code page of a variable's value, by its name.
  using CodePageOf = std::function<unsigned(std::string_view)>;
  // The value of `name` expanded as Get expands it (the same bytes), each
  // byte with the code page of the variable it came from: the value's own
  // bytes that of `name`, an inserted value that of its variable. Empty
  // for a missing name.
  ScreenText GetScreenText(std::string_view name, const CodePageOf& codePageOf) const;

  const std::map<std::string, std::string, std::less<>>& All() const { return values_; }

private:
  // Expand, keeping `codePages` (one entry per byte of `text`) in step
  // when it is given.
  void ExpandTracked(std::string& text, std::vector<unsigned>* codePages, const CodePageOf* codePageOf) const;

  std::map<std::string, std::string, std::less<>> values_;
};

// The "yes" test of the variables: a first character "Y", "y" or "1".
bool IsYesText(std::string_view text);

// An unsigned number in `base` (2 to 36, other bases give 0): blanks
// (bytes 9-13 and 32) may lead, base 16 may carry a "0x" or "0X" prefix,
// and reading stops at the first character that is no digit of the base.
// No digits gives 0; a number beyond 32 bits gives the largest value rather
// than wrapping round.
std::uint32_t ReadUnsigned(std::string_view text, int base);
