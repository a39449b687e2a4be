// Replaces a log again and again, by the same whole-file replacement
// setup.exe writes setup.log and error.log with, until it is ended from
// outside: the tests end it at varied moments, as a power cut would.
//
//   log_writer <log> <first text file> <second text file>
// writes the two texts over <log> in turn.
#include <windows.h>

#include <string>

#include "engine/install_worker.h"

namespace {

bool ReadAll(const char* path, std::string& bytes) {
  const HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const DWORD size = ::GetFileSize(file, nullptr);
  bytes.assign(size, '\0');
  DWORD done = 0;
  const bool read = size == INVALID_FILE_SIZE
                        ? false
                        : (size == 0 || (::ReadFile(file, bytes.data(), size, &done, nullptr) && done == size));
  ::CloseHandle(file);
  return read;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  std::string texts[2];
  if (!ReadAll(argv[2], texts[0]) || !ReadAll(argv[3], texts[1])) return 3;
  for (unsigned long round = 0;; ++round) {
    unsigned long error = 0;
    if (!ReplaceFileWhole(argv[1], texts[round % 2], error)) return 1;
  }
}
