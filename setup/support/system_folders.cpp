/*
 * Wraps three system queries that fill a MAX_PATH buffer, each returning the text only when its
 * length lies from 1 to MAX_PATH - 1.
 */
#include "support/system_folders.h"

#include <windows.h>

std::string WindowsFolder() {
  char folder[MAX_PATH] = {};
  const UINT length = ::GetWindowsDirectoryA(folder, MAX_PATH);
  // 0 means failure, and MAX_PATH or more means the answer did not fit; both give an empty string.
  return length > 0 && length < MAX_PATH ? std::string(folder, length) : std::string();
}

std::string SystemFolder() {
  char folder[MAX_PATH] = {};
  const UINT length = ::GetSystemDirectoryA(folder, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::string(folder, length) : std::string();
}

std::string RunningProgramPath() {
  char path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::string(path, length) : std::string();
}
