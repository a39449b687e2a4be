#pragma once
// Threads for the installer's long work: a Thread is created suspended,
// runs its Run once after Start, and ends when Run returns or throws.
// Every failed Win32 call is thrown as the class's Error.

#include <windows.h>

#include <atomic>
#include <exception>

#include "support/win_handles.h"

namespace thread {

// Base of the error classes of this namespace; a handler for it catches all.
class GenericError {
public:
  GenericError(const char* className, const char* message) : className_(className), message_(message) {}
  const char* ClassName() const { return className_; }
  const char* Message() const { return message_; }

private:
  const char* className_;
  const char* message_;
};

// An object whose Run the default Thread::Run calls on the new thread.
class Runnable {
public:
  virtual ~Runnable() = default;
  virtual void Run() = 0;
};

class Thread {
public:
  class Error : public GenericError {
  public:
    explicit Error(const char* message) : GenericError("class Thread", message) {}
  };

  // Priority indices, lowest to time-critical; Normal after construction.
  enum Priority : int { Lowest = 0, BelowNormal, Normal, AboveNormal, Highest, TimeCritical };

  explicit Thread(Runnable* runnable = nullptr);
  // Closes the handle; it neither waits for a running thread nor stops it,
  // so the object must outlive the thread. A thread that never ran is let
  // go without calling Run.
  virtual ~Thread();

  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  void SetPriority(int index);
  int GetPriority() const { return priority_; }
  // Lets the thread run; returns the previous suspend count. Only once.
  DWORD Start();
  // Waits for the thread to end; returns the wait result.
  DWORD Join();
  // Waits at most `milliseconds`; returns the raw wait result, never throws.
  DWORD Wait(DWORD milliseconds);
  HANDLE NativeHandle() const { return handle_.Get(); }
  // What the body threw, if anything; read it after the thread has ended
  // (Join or a successful Wait), so the owner can rethrow or report it.
  std::exception_ptr Failure() const { return failure_; }

protected:
  // The thread's body. Whatever it throws is caught on the thread (no
  // exception may leave it) and kept for Failure(); a worker that must tell
  // its window reports by a posted message as well.
  virtual void Run();

private:
  static unsigned __stdcall Entry(void* argument);
  void LetUnstartedThreadGo();

  Runnable* runnable_;
  bool started_ = false;
  bool running_ = false;
  int priority_ = Normal;
  std::atomic<bool> abandoned_{false};
  std::exception_ptr failure_;
  UniqueHandle handle_;
};

// Pauses the calling thread; always true.
bool Sleep(DWORD milliseconds);

}  // namespace thread
