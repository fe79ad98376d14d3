/*
 * Places points in a tree of transforms: position, angles and scale are stored relative to the
 * parent, and world values are worked out by walking parent_ to the root. The pointers don't own;
 * setParent() keeps both ends of a link in step, and the walks need a chain without cycles.
 */
#include <tw/transform.hpp>

#include <algorithm>
#include <cmath>

namespace tw {

namespace {
// A zero scale (the drag behaviour writes z scale 0) flattens an axis; going back we put the
// point on that axis' origin instead of dividing by zero.
float safeInverse(float s) {
    return std::fabs(s) < 1e-12f ? 0.0f : 1.0f / s;
}
}  // namespace

// Children become roots with their local values unchanged, so those now count as world values.
Transform::~Transform() {
    setParent(nullptr);
    for (Transform* child : children_) child->parent_ = nullptr;
}

Vec3 Transform::toParentSpace(Vec3 local) const {
    const Vec3 scaled{local.x * localScale_.x, local.y * localScale_.y, local.z * localScale_.z};
    if (localEuler_ == Vec3{}) return scaled + localPosition_;
    return rotationFromEuler(localEuler_) * scaled + localPosition_;
}

// Undoes toParentSpace() in reverse order; a rotation's transpose is its inverse. With position x
// 10, scale 2 and no rotation, 3 maps to 16 and comes back as (16 - 10) / 2 = 3.
Vec3 Transform::fromParentSpace(Vec3 p) const {
    Vec3 d = p - localPosition_;
    if (localEuler_ != Vec3{}) d = rotationFromEuler(localEuler_).transposed() * d;
    return {d.x * safeInverse(localScale_.x), d.y * safeInverse(localScale_.y),
            d.z * safeInverse(localScale_.z)};
}

Vec3 Transform::toWorld(Vec3 local) const {
    Vec3 p = toParentSpace(local);
    for (const Transform* t = parent_; t; t = t->parent_) p = t->toParentSpace(p);
    return p;
}

Vec3 Transform::toLocal(Vec3 world) const {
    const Vec3 inParent = parent_ ? parent_->toLocal(world) : world;
    return fromParentSpace(inParent);
}

Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    return parent_->toWorld(localPosition_);
}

void Transform::setPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->toLocal(world) : world;
}

float Transform::worldAngleZ() const {
    float a = localEuler_.z;
    for (const Transform* t = parent_; t; t = t->parent_) a += t->localEuler_.z;
    return a;
}

Vec2 Transform::worldScale2D() const {
    Vec2 s{localScale_.x, localScale_.y};
    for (const Transform* t = parent_; t; t = t->parent_) {
        s.x *= t->localScale_.x;
        s.y *= t->localScale_.y;
    }
    return s;
}

// Local values are kept, so the world position can jump when the parent changes.
void Transform::setParent(Transform* parent) {
    if (parent_ == parent) return;
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
}

}  // namespace tw
