/*
 * Cuts a row at every comma into separate field copies, then hands them out by number from 1 or in
 * order, with empty text past the end. A separate helper turns "&comma;" into commas afterwards.
 */
#include "engine/field_splitter.h"

namespace {
constexpr std::string_view kCommaEscape = "&comma;";
}

FieldSplitter::FieldSplitter(std::string_view row) {
  for (;;) {
    const std::size_t comma = row.find(',');
    fields_.emplace_back(row.substr(0, comma));
    // The field is stored before this test, so "a,b," yields three fields, the last one empty.
    if (comma == std::string_view::npos) break;
    row.remove_prefix(comma + 1);
  }
}

std::string FieldSplitter::Field(std::size_t number) const {
  if (number == 0 || number > fields_.size()) return std::string();
  return fields_[number - 1];
}

std::string FieldSplitter::Next() { return Field(++readPosition_); }

std::string ReplaceCommaEscapes(std::string_view field) {
  std::string result;
  result.reserve(field.size());
  for (std::size_t at = field.find(kCommaEscape); at != std::string_view::npos; at = field.find(kCommaEscape)) {
    result.append(field.substr(0, at));
    result += ',';
    field.remove_prefix(at + kCommaEscape.size());
  }
  result.append(field);
  return result;
}
