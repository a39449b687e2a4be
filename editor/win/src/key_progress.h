#pragma once
// Making a sealed area's key takes a noticeable moment by design (it is what
// makes every guess of a password costly). It runs on a worker thread while
// a small modal window says so: the program's windows keep repainting, and
// Cancel leaves the command at once.
#include <windows.h>

#include <optional>

#include "sealed_area.h"
#include "secret_bytes.h"

namespace pixora::win {

enum class KeyOutcome { Made, Cancelled, OutOfMemory };

struct KeyResult {
    KeyOutcome outcome = KeyOutcome::Cancelled;
    std::optional<format::SecretBytes> key;  // set for Made
};

// The key of `password` under `header`'s salt and cost. The memory the cost
// asks for is checked first (address space too, on a 32-bit target): without
// it nothing starts and the result is OutOfMemory, as when the derivation
// itself cannot have it. After Cancel the worker finishes on its own and
// wipes what it made; nothing of it reaches the caller.
KeyResult makeKeyWithProgress(HWND owner, const format::SecretBytes& password, const format::SealHeader& header);

}  // namespace pixora::win
