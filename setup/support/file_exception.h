#pragma once
// FileException: a failure of file handling that ends the installer's run.
// It names the file concerned and the kind of failure; the top-level handler
// turns it into the "Error" message box.

#include <cstdint>
#include <string>

class FileException {
public:
  enum Code : std::int32_t {
    NoError = 0,
    FileNotFound = 1,
    CannotOpen = 2,
    ReadError = 3,
    SeekError = 4,
    DiskFull = 5,
    EndOfFile = 6,
  };

  FileException(std::string name, std::int32_t code);

  // The fixed English text of the code; codes outside the table read
  // "Unknown error" so that a bad code can never crash the report.
  const char* Message() const;
  const std::string& Name() const { return name_; }
  std::int32_t Code() const { return code_; }

private:
  std::string name_;
  std::int32_t code_;
};
