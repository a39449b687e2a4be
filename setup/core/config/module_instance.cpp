/*
 * Keeps the start-up instance handle; until one is set, the executable's own handle is returned.
 */
#include "core/config/module_instance.h"

namespace {
HINSTANCE moduleInstance = nullptr;
}  // namespace

HINSTANCE ModuleInstance() { return moduleInstance ? moduleInstance : ::GetModuleHandleA(nullptr); }
void SetModuleInstance(HINSTANCE instance) { moduleInstance = instance; }
