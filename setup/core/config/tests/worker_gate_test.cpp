#include "core/config/worker_gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A worker that passes the gate once and says so.
class GatedWorker {
public:
  explicit GatedWorker(WorkerGate& gate)
      : thread_([this, &gate] {
          gate.WaitWhilePaused();
          passed_.store(true);
        }) {}
  ~GatedWorker() {
    if (thread_.joinable()) thread_.join();
  }
  bool Passed() const { return passed_.load(); }
  bool PassesWithin(std::chrono::milliseconds limit) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!Passed() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(2ms);
    return Passed();
  }

private:
  std::atomic<bool> passed_{false};
  std::thread thread_;
};

TEST(WorkerGate, WithoutAPauseTheWorkerGoesOn) {
  WorkerGate gate;
  GatedWorker worker(gate);
  EXPECT_TRUE(worker.PassesWithin(5s));
}

TEST(WorkerGate, APauseHoldsTheWorkerUntilItEnds) {
  WorkerGate gate;
  gate.SetPauseRequested(true);
  GatedWorker worker(gate);
  EXPECT_FALSE(worker.PassesWithin(200ms)) << "the worker ran on while the question was open";
  gate.SetPauseRequested(false);
  EXPECT_TRUE(worker.PassesWithin(5s));
  EXPECT_FALSE(gate.AbortRequested());
}

TEST(WorkerGate, AnAbortReleasesAPausedWorker) {
  WorkerGate gate;
  gate.SetPauseRequested(true);
  GatedWorker worker(gate);
  EXPECT_FALSE(worker.PassesWithin(100ms));
  gate.SetAbortRequested(true);
  EXPECT_TRUE(worker.PassesWithin(5s));
  EXPECT_TRUE(gate.AbortRequested());
}

// The page's Exit and the worker's commit are decided once: whichever
// comes first wins, and the other learns of it, so that a run is never
// kept and reported as cancelled, nor taken back and reported as done.
TEST(WorkerGate, ExitAndCommitAreDecidedOnceWhicheverComesFirst) {
  {
    WorkerGate gate;
    EXPECT_TRUE(gate.Commit());
    EXPECT_FALSE(gate.RequestAbort()) << "an Exit after the commit stopped a complete run";
    EXPECT_FALSE(gate.AbortRequested());
  }
  {
    WorkerGate gate;
    EXPECT_TRUE(gate.RequestAbort());
    EXPECT_TRUE(gate.AbortRequested());
    EXPECT_FALSE(gate.Commit()) << "the worker kept a run the user had stopped";
  }
  for (int round = 0; round < 500; ++round) {
    WorkerGate gate;
    std::atomic<bool> committed{false};
    std::thread worker([&] { committed = gate.Commit(); });
    const bool stopped = gate.RequestAbort();
    worker.join();
    ASSERT_NE(committed.load(), stopped) << "round " << round;
    ASSERT_EQ(gate.AbortRequested(), stopped) << "round " << round;
  }
}

}  // namespace
