#include "core/config/restart_needed.h"

#include <atomic>

namespace {
// Written on the installation thread, read on the user-interface thread.
std::atomic<bool> restartNeeded{false};
}  // namespace

bool RestartNeeded() { return restartNeeded.load(); }
void SetRestartNeeded(bool needed) { restartNeeded.store(needed); }
