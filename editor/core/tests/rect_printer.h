#pragma once

// Readable rectangles in test names and failure messages.
#include <ostream>

#include "pixora/geometry.h"

namespace pixora {

inline void PrintTo(const Rect& r, std::ostream* os) { *os << r.x << ',' << r.y << '+' << r.w << 'x' << r.h; }

}  // namespace pixora
