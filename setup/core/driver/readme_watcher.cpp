/*
 * Waits on its own thread for the viewer's process or for a manual-reset stop event. It posts
 * ReadmeClosed to the main window only when the viewer ends or the wait fails, never when it is
 * stopped.
 */
#include "core/driver/readme_watcher.h"

#include "core/driver/main_window_commands.h"

ReadmeWatcher::ReadmeWatcher(HWND mainWindow, UniqueHandle viewer)
    : mainWindow_(mainWindow), viewer_(std::move(viewer)), stop_(::CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

ReadmeWatcher::~ReadmeWatcher() {
  if (!watching_) return;  // a thread that never started is let go by the base
  if (stop_.IsValid()) ::SetEvent(stop_.Get());
  Wait(INFINITE);
}

void ReadmeWatcher::StartWatching() {
  Start();
  watching_ = true;
}

void ReadmeWatcher::Run() {
  const HANDLE waits[] = {viewer_.Get(), stop_.Get()};
  // Without a stop event, only the viewer is waited on.
  const DWORD count = stop_.IsValid() ? 2 : 1;
  const DWORD woke = ::WaitForMultipleObjects(count, waits, FALSE, INFINITE);
  viewer_.Reset();
  if (woke == WAIT_OBJECT_0 || woke == WAIT_FAILED)
    ::PostMessageA(mainWindow_, WM_COMMAND, MAKEWPARAM(command::ReadmeClosed, 0), 0);
}
