/*
 * Tests of the CritSect, Semaphore and SyncEvent wrappers in the thread namespace. Each test
 * either drives an object directly or hands it to a Worker, a Thread whose Run calls a stored
 * lambda, and joins that Worker before the lambda's captured locals go out of scope. ErrorOf turns
 * a thrown error of a chosen class into "ClassName: Message" text, so each failure path is checked
 * with one string comparison. Named objects take their names from UniqueName, so tests running at
 * once in different processes do not meet the same kernel object.
 */
#include "support/sync_objects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The name is built from the object kind, the process id and the running test's name, as in
// "PixoraTest.sem.<pid>.<test name>". Two suites with the same test name still differ, because
// their kinds differ.
std::string UniqueName(const char* what) {
  return std::string("PixoraTest.") + what + "." + std::to_string(::GetCurrentProcessId()) + "." +
         ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// Only an exception of type Error is turned into text, and any other exception reaches the test
// framework. A normal return gives "<nothing thrown>", so a failed EXPECT_EQ shows that the action
// did not fail.
template <typename Error, typename Action>
std::string ErrorOf(Action action) {
  try {
    action();
  } catch (const Error& e) {
    return std::string(e.ClassName()) + ": " + e.Message();
  }
  return "<nothing thrown>";
}

// Runs `body` on a new thread and waits for it.
template <typename Body>
class Worker : public thread::Thread {
public:
  // The lambda is copied, but it captures by reference, so everything it names must outlive Join.
  explicit Worker(Body body) : body_(body) {}

protected:
  void Run() override { body_(); }

private:
  Body body_;
};

// Each round reads the counter, sometimes yields and then writes back seen + 1. If the lock did
// not exclude the other threads, two of them could write the same value and lose an increment,
// leaving less than 4 × 20000 = 80000.
TEST(CritSect, KeepsConcurrentIncrementsWhole) {
  thread::CritSect lock;
  long counter = 0;
  constexpr int kThreads = 4, kRounds = 20000;
  auto body = [&] {
    for (int i = 0; i < kRounds; ++i) {
      lock.Lock();
      const long seen = counter;
      if (i % 64 == 0) ::SwitchToThread();  // invite the others in mid-update
      counter = seen + 1;
      lock.Unlock();
    }
  };
  // The workers are held through unique_ptr because Thread cannot be copied.
  std::vector<std::unique_ptr<Worker<decltype(body)>>> workers;
  for (int t = 0; t < kThreads; ++t) workers.push_back(std::make_unique<Worker<decltype(body)>>(body));
  // All workers are started before any is joined, so that they really contend for the lock.
  for (auto& w : workers) w->Start();
  for (auto& w : workers) w->Join();
  // long{kThreads} makes the product be computed in long.
  EXPECT_EQ(counter, long{kThreads} * kRounds);
}

TEST(Semaphore, CountsUnlocksAndLocks) {
  // The count starts at 0 and the null name makes an unnamed semaphore.
  thread::Semaphore semaphore(0, nullptr);
  EXPECT_FALSE(semaphore.TryLock(0));
  // Unlock(2) raises the count to 2, so exactly two zero-timeout TryLock calls succeed and the
  // third fails.
  semaphore.Unlock(2);
  EXPECT_TRUE(semaphore.TryLock(0));
  EXPECT_TRUE(semaphore.TryLock(0));
  EXPECT_FALSE(semaphore.TryLock(0));
  semaphore.Unlock(1);
  // Beyond the maximum count of 0x7FFFFFFF.
  EXPECT_EQ(ErrorOf<thread::GenericError>([&] { semaphore.Unlock(0x7FFFFFFF); }),
            "class Semaphore: Can't unlock semaphore.");
  EXPECT_TRUE(semaphore.TryLock(0)) << "a refused unlock leaves the count as it was";
  EXPECT_FALSE(semaphore.TryLock(0));
}

// Items are handed over one at a time, and the test waits for each reply before it reads received,
// so received equals i exactly. The 5000 ms limit makes a stuck consumer fail the test instead of
// hanging it.
TEST(Semaphore, HandsWorkFromOneThreadToAnother) {
  thread::Semaphore items(0, nullptr);
  thread::Semaphore replies(0, nullptr);
  int received = 0;
  auto consumer = [&] {
    for (int i = 0; i < 3; ++i) {
      items.Lock();
      ++received;
      replies.Unlock(1);
    }
  };
  Worker<decltype(consumer)> worker(consumer);
  worker.Start();
  for (int i = 1; i <= 3; ++i) {
    items.Unlock(1);
    ASSERT_TRUE(replies.TryLock(5000)) << "item " << i;
    EXPECT_EQ(received, i);
  }
  worker.Join();
}

// Creating a semaphore under a name in use throws, while opening by that name gives a second
// handle to the same object. Once every handle is closed at the end of the block, opening by the
// name fails.
TEST(Semaphore, NamedOnesAreSharedAndNeverCreatedTwice) {
  const std::string name = UniqueName("sem");
  {
    thread::Semaphore first(0, name.c_str());
    EXPECT_EQ(ErrorOf<thread::Semaphore::Error>([&] { thread::Semaphore second(0, name.c_str()); }),
              "class Semaphore: Semaphore already exists.");
    thread::Semaphore opened(name.c_str());
    first.Unlock(1);
    EXPECT_TRUE(opened.TryLock(0)) << "one semaphore under two handles";
  }
  // Had the failed creation kept its handle, the semaphore would live on.
  EXPECT_EQ(ErrorOf<thread::Semaphore::Error>([&] { thread::Semaphore gone(name.c_str()); }),
            "class Semaphore: Can't open existing semaphore.");
}

TEST(SyncEvent, InitialStateComesFirstThenManualReset) {
  // The arguments are (initially set, manual reset, name), so this event starts set and resets
  // itself.
  thread::SyncEvent setAutoReset(true, false, nullptr);
  EXPECT_TRUE(setAutoReset.TryWait(0));
  EXPECT_FALSE(setAutoReset.TryWait(0)) << "an auto-reset event clears itself";

  thread::SyncEvent clearManual(false, true, nullptr);
  EXPECT_FALSE(clearManual.TryWait(0));
  clearManual.Set();
  EXPECT_TRUE(clearManual.TryWait(0));
  EXPECT_TRUE(clearManual.TryWait(0)) << "a manual-reset event stays set";
  clearManual.Reset();
  EXPECT_FALSE(clearManual.TryWait(0));
}

TEST(SyncEvent, WakesAWaitingThread) {
  thread::SyncEvent go(false, false, nullptr);
  thread::SyncEvent done(false, false, nullptr);
  auto body = [&] {
    go.Wait();
    done.Set();
  };
  Worker<decltype(body)> worker(body);
  worker.Start();
  // The 30 ms check shows that the worker is blocked in go.Wait() and has not yet set done.
  EXPECT_FALSE(done.TryWait(30));
  go.Set();
  EXPECT_TRUE(done.TryWait(5000));
  worker.Join();
}

TEST(SyncEvent, NamedOnesAreSharedAndNeverCreatedTwice) {
  const std::string name = UniqueName("event");
  {
    thread::SyncEvent first(false, true, name.c_str());
    EXPECT_EQ(ErrorOf<thread::SyncEvent::Error>([&] { thread::SyncEvent second(false, true, name.c_str()); }),
              "class SyncEvent: Event already exists.");
    thread::SyncEvent opened(name.c_str());
    first.Set();
    EXPECT_TRUE(opened.TryWait(0));
  }
  EXPECT_EQ(ErrorOf<thread::SyncEvent::Error>([&] { thread::SyncEvent gone(name.c_str()); }),
            "class SyncEvent: Can't open existing event.");
}

// The name is held by a semaphore, so both creating and opening an event under it fail. Creating
// gives "Can't create event." rather than "already exists", and both errors are caught through the
// GenericError base.
TEST(SyncEvent, NameOfAnotherKindOfObjectCannotBeCreated) {
  const std::string name = UniqueName("clash");
  thread::Semaphore semaphore(0, name.c_str());
  EXPECT_EQ(ErrorOf<thread::GenericError>([&] { thread::SyncEvent event(false, false, name.c_str()); }),
            "class SyncEvent: Can't create event.");
  EXPECT_EQ(ErrorOf<thread::GenericError>([&] { thread::SyncEvent event(name.c_str()); }),
            "class SyncEvent: Can't open existing event.");
}

TEST(CritSect, ErrorClassNamesItsClass) {
  // Each error class puts "class <Name>" in front of its messages.
  EXPECT_STREQ(thread::CritSect::Error("Can't lock critical section.").ClassName(), "class CritSect");
}

}  // namespace
