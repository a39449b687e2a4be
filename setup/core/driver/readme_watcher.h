#pragma once
// ReadmeWatcher: waits on its own thread for the readme viewer to end and
// then tells the main window with WM_COMMAND 1055, so the closing actions go
// on without blocking the window.

#include <windows.h>

#include "support/thread.h"
#include "support/win_handles.h"

class ReadmeWatcher : public thread::Thread {
public:
  // Takes over the viewer's process handle.
  ReadmeWatcher(HWND mainWindow, UniqueHandle viewer);
  // Stops waiting and waits for the thread, so it never outlives the object
  // (the main window may go away while the viewer still runs).
  ~ReadmeWatcher() override;

  // Starts the thread (Thread::Start, remembered for the destructor).
  void StartWatching();

protected:
  void Run() override;

private:
  HWND mainWindow_;
  UniqueHandle viewer_;
  UniqueHandle stop_;
  bool watching_ = false;
};
