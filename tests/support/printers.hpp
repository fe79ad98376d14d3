#pragma once
// How the engine's value types read in a test's output (a failed EXPECT_EQ, a parameter's
// value): as numbers, not as the raw bytes GoogleTest prints for a type it does not know.
#include <ostream>

#include <tw/math.hpp>

namespace tw {

inline void PrintTo(const Vec2& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}
inline void PrintTo(const Vec3& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(const Color& c, std::ostream* os) {
    *os << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

}  // namespace tw
