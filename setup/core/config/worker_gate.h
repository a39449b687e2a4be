#pragma once
// The installation worker's stop and pause requests from the page. The
// page asks for a pause while the exit question is open; the worker waits
// at its next row until the pause ends or the user stops the run, so that
// it cannot finish behind a question the user has not yet answered.

#include <atomic>
#include <condition_variable>
#include <mutex>

class WorkerGate {
public:
  bool AbortRequested() const { return abort_.load(); }
  void SetAbortRequested(bool abort);
  void SetPauseRequested(bool pause);
  // Returns at once unless a pause is requested; otherwise when it ends or
  // an abort is requested.
  void WaitWhilePaused();

private:
  std::atomic<bool> abort_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  bool pause_ = false;
};
