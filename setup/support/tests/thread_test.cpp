/*
 * Tests of thread::Thread: its suspended creation, the single Start, the results of Join and Wait,
 * priority mapping, exceptions thrown by Run, and the release of a thread that is never started.
 * RecordingRunnable records the id of the thread that ran it. GatedThread blocks in Run on a
 * manual-reset event until the test sets gate, so a thread can be seen started but still busy.
 * ExitCode reads the Win32 exit code through NativeHandle.
 */
#include "support/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>

#include "support/sync_objects.h"

namespace {

struct RecordingRunnable : thread::Runnable {
  // The field is atomic because the worker writes it and the test thread reads it; 0 means Run
  // never ran.
  std::atomic<DWORD> ranOn{0};
  void Run() override { ranOn = ::GetCurrentThreadId(); }
};

// A worker that waits for the test to let it go, then does `body`.
template <typename Body>
class GatedThread : public thread::Thread {
public:
  explicit GatedThread(Body body) : body_(body) {}
  // The base constructor creates the thread before this member exists, but the thread is suspended
  // until Start, so gate is built before Run can wait on it.
  thread::SyncEvent gate{false, true, nullptr};

protected:
  void Run() override {
    gate.Wait();
    body_();
  }

private:
  Body body_;
};

template <typename Body>
std::unique_ptr<GatedThread<Body>> MakeGated(Body body) {
  return std::make_unique<GatedThread<Body>>(body);
}

// 0xDEAD stays if GetExitCodeThread fails, so a failed call is never read as exit code 0.
DWORD ExitCode(const thread::Thread& worker) {
  DWORD code = 0xDEAD;
  ::GetExitCodeThread(worker.NativeHandle(), &code);
  return code;
}

// Only Error is turned into "ClassName: Message" text; other exceptions reach the test framework.
template <typename Error, typename Action>
std::string ErrorOf(Action action) {
  try {
    action();
  } catch (const Error& e) {
    return std::string(e.ClassName()) + ": " + e.Message();
  }
  return "<nothing thrown>";
}

TEST(Thread, DefaultRunCallsTheRunnableOnANewThread) {
  RecordingRunnable runnable;
  thread::Thread worker(&runnable);
  EXPECT_EQ(worker.GetPriority(), thread::Thread::Normal);
  // The thread was created suspended, so a zero wait times out and Run has not run.
  EXPECT_EQ(worker.Wait(0), static_cast<DWORD>(WAIT_TIMEOUT)) << "created suspended";
  EXPECT_EQ(runnable.ranOn, 0u);
  // CREATE_SUSPENDED left a suspend count of 1, which ResumeThread returns.
  EXPECT_EQ(worker.Start(), 1u) << "the previous suspend count";
  EXPECT_EQ(worker.Join(), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_NE(runnable.ranOn, 0u);
  EXPECT_NE(runnable.ranOn, ::GetCurrentThreadId());
  // Entry returns 0, which becomes the thread's exit code.
  EXPECT_EQ(ExitCode(worker), 0u);
}

TEST(Thread, WithoutRunnableTheDefaultRunDoesNothing) {
  thread::Thread worker;
  worker.Start();
  EXPECT_EQ(worker.Join(), static_cast<DWORD>(WAIT_OBJECT_0));
}

TEST(Thread, WaitTimesOutWhileRunIsBusy) {
  std::atomic<bool> done{false};
  auto worker = MakeGated([&done] { done = true; });
  worker->Start();
  // The thread has started but is blocked on gate, so a 20 ms wait must time out.
  EXPECT_EQ(worker->Wait(20), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_FALSE(done);
  worker->gate.Set();
  EXPECT_EQ(worker->Join(), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_TRUE(done);
}

TEST(Thread, SecondStartThrows) {
  thread::Thread worker;
  worker.Start();
  EXPECT_EQ(ErrorOf<thread::GenericError>([&] { worker.Start(); }), "class Thread: Thread can be started only once.");
  worker.Join();
}

// Entry catches everything Run throws and stores it, so both threads still end with exit code 0.
// The stored exception_ptr keeps the original type, including a thrown int that is not an
// exception class.
TEST(Thread, ExceptionsFromRunEndTheThreadAndAreKeptForTheOwner) {
  auto throwsStd = MakeGated([] { throw std::runtime_error("worker failed"); });
  auto throwsInt = MakeGated([] { throw 7; });
  for (thread::Thread* worker :
       {static_cast<thread::Thread*>(throwsStd.get()), static_cast<thread::Thread*>(throwsInt.get())}) {
    worker->Start();
  }
  throwsStd->gate.Set();
  throwsInt->gate.Set();
  EXPECT_EQ(throwsStd->Join(), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(throwsInt->Join(), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(ExitCode(*throwsStd), 0u);
  EXPECT_EQ(ExitCode(*throwsInt), 0u);

  ASSERT_TRUE(throwsStd->Failure());
  EXPECT_THROW(std::rethrow_exception(throwsStd->Failure()), std::runtime_error);
  ASSERT_TRUE(throwsInt->Failure());
  EXPECT_THROW(std::rethrow_exception(throwsInt->Failure()), int);
}

TEST(Thread, AThreadThatEndsNormallyHasNoFailure) {
  auto quiet = MakeGated([] {});
  quiet->Start();
  quiet->gate.Set();
  quiet->Join();
  EXPECT_FALSE(quiet->Failure());
}

TEST(Thread, PriorityIndicesMapToTheWin32Priorities) {
  // Index i must map to the i-th of these priorities, from lowest to time-critical.
  const int expected[] = {THREAD_PRIORITY_LOWEST,       THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_NORMAL,
                          THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST,      THREAD_PRIORITY_TIME_CRITICAL};
  thread::Thread worker;
  for (int index = 0; index < 6; ++index) {
    worker.SetPriority(index);
    EXPECT_EQ(worker.GetPriority(), index);
    EXPECT_EQ(::GetThreadPriority(worker.NativeHandle()), expected[index]) << "index " << index;
  }
  // A known priority is set first, so the test can show that an index of 6 or -1 is rejected and
  // leaves it unchanged.
  worker.SetPriority(thread::Thread::BelowNormal);
  for (int bad : {6, -1}) {
    EXPECT_EQ(ErrorOf<thread::Thread::Error>([&] { worker.SetPriority(bad); }),
              "class Thread: Illegal priority value.");
    EXPECT_EQ(worker.GetPriority(), thread::Thread::BelowNormal);
  }
}

TEST(Thread, ANeverStartedThreadEndsAtDestructionWithoutRunning) {
  RecordingRunnable runnable;
  // A duplicate handle with SYNCHRONIZE rights stays usable after the destructor has closed the
  // worker's own handle.
  HANDLE copy = nullptr;
  {
    thread::Thread worker(&runnable);
    // Join throws at once for a thread that was never started, instead of waiting forever.
    EXPECT_EQ(ErrorOf<thread::Thread::Error>([&] { worker.Join(); }),
              "class Thread: Waiting for thread termination failed.")
        << "joining a thread that was never started must not hang";
    ASSERT_TRUE(::DuplicateHandle(::GetCurrentProcess(), worker.NativeHandle(), ::GetCurrentProcess(), &copy,
                                  SYNCHRONIZE, FALSE, 0));
  }
  // The destructor resumed the thread with the abandoned flag set, so it ended without calling
  // Run, and ranOn stays 0.
  EXPECT_EQ(::WaitForSingleObject(copy, 2000), static_cast<DWORD>(WAIT_OBJECT_0)) << "not left suspended";
  ::CloseHandle(copy);
  EXPECT_EQ(runnable.ranOn, 0u);
}

TEST(Thread, SleepPausesAndAnswersTrue) {
  // The performance counter, since the tick count may advance in coarse steps.
  LARGE_INTEGER frequency{}, before{}, after{};
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&before);
  EXPECT_TRUE(thread::Sleep(30));
  ::QueryPerformanceCounter(&after);
  // Ticks × 1000 ÷ frequency gives milliseconds; 25 rather than 30 allows for timer granularity.
  EXPECT_GE((after.QuadPart - before.QuadPart) * 1000 / frequency.QuadPart, 25);
}

}  // namespace
