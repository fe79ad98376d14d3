/*
 * Turns Euler angles in degrees into a rotation matrix whose columns are the rotated x, y and z
 * axes.
 */
#include <tw/math.hpp>

namespace tw {

Mat3 rotationFromEuler(Vec3 degrees) {
    const float cx = std::cos(degrees.x * kDegToRad), sx = std::sin(degrees.x * kDegToRad);
    const float cy = std::cos(degrees.y * kDegToRad), sy = std::sin(degrees.y * kDegToRad);
    const float cz = std::cos(degrees.z * kDegToRad), sz = std::sin(degrees.z * kDegToRad);
    // R = Ry * Rx * Rz
    Mat3 r;
    // A pure z turn of 90 gives a first column of (0, 1, 0), so x turns to y.
    r.m[0][0] = cy * cz + sy * sx * sz;
    r.m[0][1] = -cy * sz + sy * sx * cz;
    r.m[0][2] = sy * cx;
    r.m[1][0] = cx * sz;
    r.m[1][1] = cx * cz;
    r.m[1][2] = -sx;
    r.m[2][0] = -sy * cz + cy * sx * sz;
    r.m[2][1] = sy * sz + cy * sx * cz;
    r.m[2][2] = cy * cx;
    return r;
}

}  // namespace tw
