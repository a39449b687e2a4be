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
  // The page's Exit during the installation, decided under the same lock
  // as the worker's commit: true when it stops the run (which is then
  // taken back); false when the worker has already kept its changes, so
  // that the run is complete and must not be reported as cancelled.
  bool RequestAbort();
  // The worker's last step: true when it may keep its changes, after which
  // no Exit stops the run; false when a stop came first.
  bool Commit();
  // Returns at once unless a pause is requested; otherwise when it ends or
  // an abort is requested.
  void WaitWhilePaused();

private:
  std::atomic<bool> abort_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  bool pause_ = false;
  bool committed_ = false;
};
