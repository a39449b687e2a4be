#pragma once
// A named mutex that only an administrator's process can have made. Any
// user may create an object of a given name in the session's or the global
// namespace first; a lock that trusted such an object could be held
// forever by an ordinary user (every installation then ends with 1618) or
// shared with them. So the mutex is made owned by the Administrators group
// with access for administrators and the system only, and one that exists
// already counts only when its owner is the Administrators group or the
// system: no ordinary user can give an object that owner. An object of the
// name made by anyone else is passed over for the next name in a short
// row, which every administrator's process tries in the same order.

#include <string>

#include "support/win_handles.h"

enum class AdminMutexOutcome {
  Taken,           // this process made it and holds it now
  TakenElsewhere,  // an administrator's process holds it
  Unavailable,     // no name of the row could be used: go on unguarded
};

// `name`, then name.2, name.3, ... while the earlier ones are squatted.
AdminMutexOutcome TakeAdminMutex(const std::string& name, UniqueHandle& handle);
