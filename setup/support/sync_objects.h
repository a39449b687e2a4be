#pragma once
// Synchronisation objects of the thread namespace: a counting semaphore, a
// critical section and an event. Named semaphores and events are created
// inheritable, so that child processes inherit them.

#include <windows.h>

#include "support/thread.h"
#include "support/win_handles.h"

namespace thread {

class Semaphore {
public:
  class Error : public GenericError {
  public:
    explicit Error(const char* message) : GenericError("class Semaphore", message) {}
  };

  // Creates a semaphore (name may be null); a name already in use is an error.
  Semaphore(LONG initialCount, const char* name);
  // Opens an existing named semaphore.
  explicit Semaphore(const char* name);
  virtual ~Semaphore() = default;

  Semaphore(const Semaphore&) = delete;
  Semaphore& operator=(const Semaphore&) = delete;

  DWORD Lock();
  // True when the semaphore was taken within the time, false at time-out.
  bool TryLock(DWORD milliseconds);
  void Unlock(LONG count);

private:
  UniqueHandle handle_;
};

class CritSect {
public:
  class Error : public GenericError {
  public:
    explicit Error(const char* message) : GenericError("class CritSect", message) {}
  };

  CritSect();
  ~CritSect();

  CritSect(const CritSect&) = delete;
  CritSect& operator=(const CritSect&) = delete;

  void Lock();
  void Unlock();

private:
  CRITICAL_SECTION section_;
};

class SyncEvent {
public:
  class Error : public GenericError {
  public:
    explicit Error(const char* message) : GenericError("class SyncEvent", message) {}
  };

  // Creates an event (name may be null); a name already in use is an error.
  SyncEvent(bool initiallySet, bool manualReset, const char* name);
  // Opens an existing named event.
  explicit SyncEvent(const char* name);
  virtual ~SyncEvent() = default;

  SyncEvent(const SyncEvent&) = delete;
  SyncEvent& operator=(const SyncEvent&) = delete;

  void Set();
  void Reset();
  DWORD Wait();
  // True when the event was signalled within the time, false at time-out.
  bool TryWait(DWORD milliseconds);

private:
  UniqueHandle handle_;
};

}  // namespace thread
