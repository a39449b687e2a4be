#include "support/thread.h"

#include <process.h>

namespace thread {

namespace {
constexpr int kPriorities[] = {
    THREAD_PRIORITY_LOWEST,       THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_NORMAL,
    THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST,      THREAD_PRIORITY_TIME_CRITICAL,
};
constexpr int kPriorityCount = static_cast<int>(sizeof kPriorities / sizeof kPriorities[0]);
}  // namespace

Thread::Thread(Runnable* runnable) : runnable_(runnable) {
  // Through the C run time, so that its per-thread data is set up and freed.
  const uintptr_t created = ::_beginthreadex(nullptr, 0, &Thread::Entry, this, CREATE_SUSPENDED, nullptr);
  if (created == 0) throw Error("Can't create thread.");
  handle_.Reset(reinterpret_cast<HANDLE>(created));
}

Thread::~Thread() {
  if (!running_) LetUnstartedThreadGo();
}

// A thread that was never resumed would otherwise stay suspended for the
// rest of the process, holding its stack. It is resumed with the abandoned
// flag set, so it ends at once without touching the object being destroyed.
void Thread::LetUnstartedThreadGo() {
  abandoned_ = true;
  DWORD previous = 0;
  do {
    previous = ::ResumeThread(handle_.Get());
  } while (previous != static_cast<DWORD>(-1) && previous > 1);
  if (previous != static_cast<DWORD>(-1)) ::WaitForSingleObject(handle_.Get(), INFINITE);
}

void Thread::SetPriority(int index) {
  if (index < 0 || index >= kPriorityCount) throw Error("Illegal priority value.");
  if (!::SetThreadPriority(handle_.Get(), kPriorities[index])) throw Error("Can't set priority.");
  priority_ = index;
}

DWORD Thread::Start() {
  if (started_) throw Error("Thread can be started only once.");
  started_ = true;
  const DWORD previous = ::ResumeThread(handle_.Get());
  if (previous == static_cast<DWORD>(-1)) throw Error("Thread can not be started.");
  running_ = true;
  return previous;
}

DWORD Thread::Join() {
  // Waiting for a thread that was never resumed would never return.
  if (!running_) throw Error("Waiting for thread termination failed.");
  const DWORD result = ::WaitForSingleObject(handle_.Get(), INFINITE);
  if (result != WAIT_OBJECT_0 && result != WAIT_ABANDONED && result != WAIT_TIMEOUT)
    throw Error("Waiting for thread termination failed.");
  return result;
}

DWORD Thread::Wait(DWORD milliseconds) { return ::WaitForSingleObject(handle_.Get(), milliseconds); }

void Thread::Run() {
  if (runnable_) runnable_->Run();
}

unsigned __stdcall Thread::Entry(void* argument) {
  auto* self = static_cast<Thread*>(argument);
  if (!self || self->abandoned_) return 0;
  // No exception may unwind into the C run time's thread start: it would
  // end the whole process.
  try {
    self->Run();
  } catch (...) {
    self->failure_ = std::current_exception();
  }
  return 0;
}

bool Sleep(DWORD milliseconds) {
  ::Sleep(milliseconds);
  return true;
}

}  // namespace thread
