#include "core/config/setup_config_pointer.h"

#include <atomic>

namespace {
// Set on the user-interface thread before other threads start, read by them.
std::atomic<SetupConfig*> published{nullptr};
}  // namespace

SetupConfig* TheSetupConfig() { return published.load(); }

void PublishSetupConfig(SetupConfig* config) { published.store(config); }
