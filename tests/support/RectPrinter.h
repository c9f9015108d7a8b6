#pragma once
// Readable test failure messages for rectangles of cells or pixels.

#include "platform/Geometry.h"

#include <ostream>

inline void PrintTo(const TRect& r, std::ostream* os)
{
    *os << '(' << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ')';
}
