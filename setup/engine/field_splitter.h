#pragma once
// FieldSplitter: how every record row of the script is cut into fields.
// Fields are the texts between commas, so a row with k commas has k+1
// fields and an empty row has one empty field. Nothing is trimmed. Reading
// a field beyond the last gives an empty text, which lets the row formats
// treat missing trailing fields as empty ones.
//
// Some sections allow "&comma;" for a literal comma inside a field; it is
// replaced only after the row has been split, and only where the section
// says so, which is why the splitter itself never touches it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class FieldSplitter {
public:
  explicit FieldSplitter(std::string_view row);

  std::size_t FieldCount() const { return fields_.size(); }
  // Field `number`, counted from 1 as the row tables count them; empty
  // beyond the last field (and for 0).
  std::string Field(std::size_t number) const;
  // The next field in order, starting with field 1; empty once past the end.
  std::string Next();

private:
  std::vector<std::string> fields_;
  std::size_t readPosition_ = 0;
};

// Replaces every "&comma;" by a comma, left to right.
std::string ReplaceCommaEscapes(std::string_view field);
