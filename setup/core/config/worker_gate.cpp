/*
 * Coordinates the page's pause and stop requests with the installation worker under one mutex and
 * condition variable, and every change notifies all waiters after the lock is released.
 * RequestAbort and Commit both decide under that lock, so only the first of the two succeeds.
 */
#include "core/config/worker_gate.h"

void WorkerGate::SetAbortRequested(bool abort) {
  {
    // Under the lock, so that a worker about to wait sees it.
    const std::lock_guard<std::mutex> lock(mutex_);
    abort_.store(abort);
    // A new run starts uncommitted.
    if (!abort) committed_ = false;
  }
  changed_.notify_all();
}

void WorkerGate::SetPauseRequested(bool pause) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    pause_ = pause;
  }
  changed_.notify_all();
}

void WorkerGate::WaitWhilePaused() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !pause_ || abort_.load(); });
}

bool WorkerGate::RequestAbort() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (committed_) return false;
    abort_.store(true);
  }
  changed_.notify_all();
  return true;
}

bool WorkerGate::Commit() {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (abort_.load()) return false;
  committed_ = true;
  return true;
}
