#pragma once
// Move-only owners of kernel handles, registry keys and file searches, so
// that no early return or exception leaves one open.

#include <windows.h>

#include <utility>

// A kernel object handle (file, thread, semaphore, event). Both null and
// INVALID_HANDLE_VALUE mean "nothing owned", since CreateFile and the other
// creators disagree on which one they return for failure.
class UniqueHandle {
public:
  UniqueHandle() = default;
  explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
  ~UniqueHandle() { Reset(); }

  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  HANDLE Get() const { return handle_; }
  bool IsValid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }

  void Reset(HANDLE handle = nullptr) {
    if (IsValid()) ::CloseHandle(handle_);
    handle_ = handle;
  }
  HANDLE Release() { return std::exchange(handle_, nullptr); }

private:
  HANDLE handle_ = nullptr;
};

// An open registry key.
class RegKey {
public:
  RegKey() = default;
  ~RegKey() { Reset(); }

  RegKey(RegKey&& other) noexcept : key_(std::exchange(other.key_, nullptr)) {}
  RegKey& operator=(RegKey&& other) noexcept {
    if (this != &other) {
      Reset();
      key_ = std::exchange(other.key_, nullptr);
    }
    return *this;
  }
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;

  HKEY Get() const { return key_; }
  // For the Reg*Key* calls that hand back a new key; closes any key held.
  HKEY* Receive() {
    Reset();
    return &key_;
  }
  void Reset() {
    if (key_) ::RegCloseKey(key_);
    key_ = nullptr;
  }

private:
  HKEY key_ = nullptr;
};

// A search of FindFirstFileA: closed on every way out, a failed allocation
// while the names are collected included.
class FindHandle {
public:
  explicit FindHandle(HANDLE handle) : handle_(handle) {}
  ~FindHandle() {
    if (IsValid()) ::FindClose(handle_);
  }
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;

  HANDLE Get() const { return handle_; }
  bool IsValid() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
  HANDLE handle_;
};
