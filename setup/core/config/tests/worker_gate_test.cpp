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

}  // namespace
