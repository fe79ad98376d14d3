/*
 * Press stores the gap between the object and the pointer, and each drag step adds it back, so the
 * object slides sideways without jumping to the pointer. Press also records the position in the
 * static setPosOnUP, which release uses to put the object back, in the mirror scene only. Drag and
 * release therefore rely on a press having come first.
 */
#include "behaviours/horizontaldrag.hpp"

#include <algorithm>
#include <cmath>

#include <tw/game_info.hpp>

#include "behaviours/drag_support.hpp"

namespace {
const bool horizontaldragRegistered = tw::registerBehaviour<horizontaldrag>() &&
                                      tw::registerRunState([] { horizontaldrag::setPosOnUP = {}; });
}

void horizontaldrag::start() {
    engine().setMultiTouch(false);
    if (sceneIndex() == kPaintScene) paints = findTagged("paint");
}

void horizontaldrag::update() {
    if (sceneIndex() != kPaintScene) return;
    tw::Transform& t = object().transform();
    const bool left = t.localPosition().x <= kPaintSideX;
    if (left) log("position");
    t.setLocalScale({left ? -1.0f : 1.0f, 1, 0});
    const float angle = left ? 30.5f : 335.21f;
    for (tw::GameObject* p : paints) {
        tw::Transform& pt = scene().live(p).transform();
        tw::Vec3 e = pt.localEulerAngles();
        // Only y is replaced; the x and z angles just read are written back unchanged.
        e.y = angle;
        pt.setLocalEulerAngles(e);
    }
}

void horizontaldrag::press() {
    if (sceneIndex() == kMirrorScene) {
        find("mousedown").audio().play();
        tw::GameObject& mirror = find("mirror");
        mirror.transform().setLocalScale({1, 1, 0});
        tweens().pause(mirror);
        find("ind").sprite().rendererOn = true;
    }
    const tw::Vec3 p = object().transform().position();
    offset = p - drag::pointerWorld(engine(), screenPoint.z);
    setPosOnUP = {p.x, p.y};
    if (!ActionDownEvent.empty()) ActionDownEvent.raise();
}

void horizontaldrag::drag() {
    tw::Transform& t = object().transform();
    const tw::Vec3 p = drag::pointerWorld(engine(), screenPoint.z) + offset;
    t.setPosition({keepInside(p.x), t.position().y, p.z});
    if (!ActionMoveEvent.empty()) ActionMoveEvent.raise();
}

// A tool that stays where it is dropped must stay where it can be taken again: its collider is
// kept inside the design area, which every screen shows whole.
float horizontaldrag::keepInside(float x) const {
    const tw::BoxCollider* c = object().findComponent<tw::BoxCollider>();
    // update() can set the x scale to -1, so the sign is dropped: a width of 2 gives half 1, not
    // -1, which would widen the range.
    const float half = c ? std::fabs(c->size.x * object().transform().worldScale2D().x) / 2 : 0;
    // A collider wider than the design area gives edge 0 and pins x to 0; a negative edge would
    // hand std::clamp reversed bounds, which is undefined.
    const float edge = std::max(tw::Camera::kDesignHalfWidth - half, 0.0f);
    return std::clamp(x, -edge, edge);
}

void horizontaldrag::release() {
    if (sceneIndex() == kMirrorScene) {
        find("mouseup").audio().play();
        object().transform().setPosition({setPosOnUP.x, setPosOnUP.y, 0});
        tweens().resume(find("mirror"));
        find("ind").sprite().rendererOn = false;
    }
    if (!ActionUpEvent.empty()) ActionUpEvent.raise();
}
