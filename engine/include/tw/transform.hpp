#pragma once
// Position, Euler rotation (degrees) and scale of an object, relative to an optional parent.
// World values are derived on demand by walking up the parents, so writing a parent moves its
// children without any bookkeeping.
#include <vector>

#include <tw/math.hpp>

namespace tw {

class GameObject;

class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;
    ~Transform();

    GameObject& object() const { return owner_; }

    Vec3 localPosition() const { return localPosition_; }
    Vec3 localEulerAngles() const { return localEuler_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    void setLocalEulerAngles(Vec3 degrees) { localEuler_ = degrees; }
    void setLocalScale(Vec3 s) { localScale_ = s; }
    // Turns the object about its own z axis; with the z-first rotation order that only adds
    // to the z angle.
    void rotateZ(float degrees) { localEuler_.z += degrees; }

    Vec3 position() const;           // world position
    void setPosition(Vec3 world);    // keeps the parent, changes the local position
    float worldAngleZ() const;       // the turn in the screen plane, summed over parents
    Vec2 worldScale2D() const;       // product of the x and y scales over parents
    Vec3 toWorld(Vec3 local) const;  // a point of this object's space in world space
    Vec3 toLocal(Vec3 world) const;  // a world point in this object's space

    Transform* parent() const { return parent_; }
    // Keeps the local values (the child moves with its new parent).
    void setParent(Transform* parent);
    const std::vector<Transform*>& children() const { return children_; }

  private:
    Vec3 toParentSpace(Vec3 local) const;
    Vec3 fromParentSpace(Vec3 parentPoint) const;

    GameObject& owner_;
    Vec3 localPosition_{};
    Vec3 localEuler_{};
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace tw
