/*
 * Holds the name and code of a failed file step, and maps the code to a fixed text by indexing a
 * table.
 */
#include "support/file_exception.h"

#include <utility>

FileException::FileException(std::string name, std::int32_t code) : name_(std::move(name)), code_(code) {}

const char* FileException::Message() const {
  static const char* const kMessages[] = {
      "No error occurred",
      "File not found",
      "Can not open file",
      "There was an error in read operation",
      "There was an error trying to set the file pointer",
      "The disk is full",
      "The end of file was reached",
  };
  constexpr std::int32_t kCount = static_cast<std::int32_t>(sizeof kMessages / sizeof kMessages[0]);
  // The table is indexed by the code, so its order follows the Code enum: code 5 reads "The disk
  // is full", while -1 or 7 read "Unknown error".
  if (code_ < 0 || code_ >= kCount) return "Unknown error";
  return kMessages[code_];
}
