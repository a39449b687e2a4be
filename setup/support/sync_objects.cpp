#include "support/sync_objects.h"

namespace thread {

namespace {

SECURITY_ATTRIBUTES InheritableAttributes() {
  SECURITY_ATTRIBUTES attributes{};
  attributes.nLength = sizeof attributes;
  attributes.lpSecurityDescriptor = nullptr;
  attributes.bInheritHandle = TRUE;
  return attributes;
}

// The outcome of creating a named kernel object: a new handle, an existing
// object of that name (its handle already closed), or failure.
enum class Creation { Created, AlreadyExists, Failed };

Creation Adopt(HANDLE created, UniqueHandle& owner) {
  // Read at once: the error code tells whether the name was in use.
  const DWORD error = ::GetLastError();
  UniqueHandle handle(created);
  if (!handle.IsValid()) return Creation::Failed;
  if (error == ERROR_ALREADY_EXISTS) return Creation::AlreadyExists;
  owner = std::move(handle);
  return Creation::Created;
}

enum class WaitOutcome { Signalled, TimedOut, Failed };

WaitOutcome WaitFor(HANDLE handle, DWORD milliseconds) {
  switch (::WaitForSingleObject(handle, milliseconds)) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED: return WaitOutcome::Signalled;
    case WAIT_TIMEOUT: return WaitOutcome::TimedOut;
    default: return WaitOutcome::Failed;
  }
}

}  // namespace

Semaphore::Semaphore(LONG initialCount, const char* name) {
  SECURITY_ATTRIBUTES attributes = InheritableAttributes();
  ::SetLastError(NO_ERROR);
  switch (Adopt(::CreateSemaphoreA(&attributes, initialCount, 0x7FFFFFFF, name), handle_)) {
    case Creation::Created: return;
    case Creation::AlreadyExists: throw Error("Semaphore already exists.");
    case Creation::Failed: throw Error("Can't create semaphore.");
  }
}

Semaphore::Semaphore(const char* name) {
  handle_.Reset(::OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, TRUE, name));
  if (!handle_.IsValid()) throw Error("Can't open existing semaphore.");
}

DWORD Semaphore::Lock() {
  const DWORD result = ::WaitForSingleObject(handle_.Get(), INFINITE);
  if (result == WAIT_FAILED) throw Error("Lock of the semaphore failed.");
  return result;
}

bool Semaphore::TryLock(DWORD milliseconds) {
  const WaitOutcome outcome = WaitFor(handle_.Get(), milliseconds);
  if (outcome == WaitOutcome::Failed) throw Error("Lock of the semaphore failed.");
  return outcome == WaitOutcome::Signalled;
}

void Semaphore::Unlock(LONG count) {
  if (!::ReleaseSemaphore(handle_.Get(), count, nullptr)) throw Error("Can't unlock semaphore.");
}

CritSect::CritSect() {
  // Unlike InitializeCriticalSection, this one reports low memory by its
  // result instead of raising a structured exception C++ cannot catch.
  if (!::InitializeCriticalSectionAndSpinCount(&section_, 0)) throw Error("Can't create critical section.");
}

CritSect::~CritSect() { ::DeleteCriticalSection(&section_); }

// Since Windows XP entering never fails, so there is nothing to turn into
// "Can't lock critical section.".
void CritSect::Lock() { ::EnterCriticalSection(&section_); }

void CritSect::Unlock() { ::LeaveCriticalSection(&section_); }

SyncEvent::SyncEvent(bool initiallySet, bool manualReset, const char* name) {
  SECURITY_ATTRIBUTES attributes = InheritableAttributes();
  ::SetLastError(NO_ERROR);
  switch (Adopt(::CreateEventA(&attributes, manualReset, initiallySet, name), handle_)) {
    case Creation::Created: return;
    case Creation::AlreadyExists: throw Error("Event already exists.");
    case Creation::Failed: throw Error("Can't create event.");
  }
}

SyncEvent::SyncEvent(const char* name) {
  handle_.Reset(::OpenEventA(EVENT_ALL_ACCESS, TRUE, name));
  if (!handle_.IsValid()) throw Error("Can't open existing event.");
}

void SyncEvent::Set() {
  if (!::SetEvent(handle_.Get())) throw Error("Can't set event.");
}

void SyncEvent::Reset() {
  if (!::ResetEvent(handle_.Get())) throw Error("Can't reset event.");
}

DWORD SyncEvent::Wait() {
  const DWORD result = ::WaitForSingleObject(handle_.Get(), INFINITE);
  if (result == WAIT_FAILED) throw Error("Wait failed.");
  return result;
}

bool SyncEvent::TryWait(DWORD milliseconds) {
  const WaitOutcome outcome = WaitFor(handle_.Get(), milliseconds);
  if (outcome == WaitOutcome::Failed) throw Error("Wait failed.");
  return outcome == WaitOutcome::Signalled;
}

}  // namespace thread
