#pragma once
// BinaryFile: one open file, read and written through the Win32 file API.
// It never throws; every operation answers with a success flag and leaves
// the system error of a failed call for the caller to read.

#include <windows.h>

#include <cstdint>
#include <string>

#include "support/win_handles.h"

class BinaryFile {
public:
  // Modes of Open: how the file is accessed and whether it must exist.
  enum Mode : int {
    ReadExisting = 0,
    ReadWriteExisting = 1,
    WriteExisting = 2,
    WriteNew = 3,  // created, or emptied when it exists
  };

  BinaryFile() = default;
  BinaryFile(const char* folder, const char* name, int mode);
  BinaryFile(const std::string& folder, const std::string& name, int mode);
  virtual ~BinaryFile() = default;

  BinaryFile(const BinaryFile&) = delete;
  BinaryFile& operator=(const BinaryFile&) = delete;

  // Paths longer than 259 characters are refused (ERROR_FILENAME_EXCED_RANGE).
  bool Open(const char* path, int mode);
  bool Open(const std::string& path, int mode);
  // folder + "\" + name; a null or empty folder means the name alone.
  bool Open(const char* folder, const char* name, int mode);
  bool Open(const std::string& folder, const std::string& name, int mode);
  // Read and write access; created, or emptied when it exists.
  bool Create(const char* path);
  bool Create(const std::string& path);
  void Close();
  bool IsOpen() const { return handle_.IsValid(); }

  // The low 32 bits of the size.
  bool GetSize(std::uint32_t& size) const;
  // True only when exactly `count` bytes moved; `done` tells how many did.
  bool Read(void* buffer, std::uint32_t count, std::uint32_t& done);
  bool Write(const void* buffer, std::uint32_t count, std::uint32_t& done);
  bool Tell(std::uint32_t& position) const;
  // origin 0: from the start, 1: from the current position, 2: from the end.
  bool Seek(std::int32_t distance, int origin);

private:
  bool OpenHandle(const std::string& path, DWORD access, DWORD disposition);

  UniqueHandle handle_;
};
