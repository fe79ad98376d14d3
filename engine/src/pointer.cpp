#include <tw/pointer.hpp>

#include <climits>
#include <cmath>

#include <tw/engine.hpp>

#include "engine_parts.hpp"

namespace tw {

namespace {

// A collider with no area catches nothing: neither one of size 0 nor one whose object (or a
// parent) is scaled to 0 on an axis, as a button growing in from nothing starts. Going back
// through a zero scale puts every point on that axis' origin, so such a box would otherwise
// take every press on the screen.
bool hasArea(const GameObject& obj, const BoxCollider& c) {
    const Vec2 scale = obj.transform().worldScale2D();
    return c.size.x > 0 && c.size.y > 0 && std::fabs(scale.x) > 1e-6f && std::fabs(scale.y) > 1e-6f;
}

bool contains(const GameObject& obj, Vec3 world) {
    const BoxCollider& c = *obj.findComponent<BoxCollider>();
    if (!hasArea(obj, c)) return false;
    const Vec3 local = obj.transform().toLocal({world.x, world.y, obj.transform().position().z});
    return std::fabs(local.x - c.offset.x) <= c.size.x / 2 &&
           std::fabs(local.y - c.offset.y) <= c.size.y / 2;
}

int drawOrder(const GameObject& obj) {
    const Sprite* s = obj.findComponent<Sprite>();
    return s && s->rendererOn ? s->order : INT_MIN;
}

}  // namespace

GameObject* Pointer::hitTest(Vec3 world) const {
    GameObject* best = nullptr;
    int bestOrder = INT_MIN;
    // Later objects draw over earlier ones of the same order, so they win ties.
    for (const auto& obj : engine_.scene().objects()) {
        const BoxCollider* c = obj->findComponent<BoxCollider>();
        if (obj->destroyed() || !c || !c->enabled() || !obj->activeInHierarchy() ||
            !contains(*obj, world))
            continue;
        const int order = drawOrder(*obj);
        if (!best || order >= bestOrder) {
            best = obj.get();
            bestOrder = order;
        }
    }
    return best;
}

void Pointer::cancel() {
    queue_.clear();
    holding_ = false;
    // The held object is let go as if the finger came up, so a tool springs back to its place
    // instead of hanging where the card found it.
    if (GameObject* obj = pressed_) {
        pressed_ = nullptr;
        EngineParts::deliverPointer(engine_, PointerHook::Release, *obj);
    }
}

void Pointer::forget(const GameObject& obj) {
    if (pressed_ == &obj) pressed_ = nullptr;
}

void Pointer::process() {
    pressedThisFrame_ = false;
    std::vector<Event> events;
    events.swap(queue_);
    for (const Event& e : events) {
        position_ = e.screen;
        switch (e.kind) {
            case Kind::Down: {
                if (holding_) break;  // one pointer: a second finger is not a new press
                holding_ = true;
                pressedThisFrame_ = true;
                ++presses_;
                const Vec3 world = engine_.camera().screenToWorld({e.screen.x, e.screen.y, 0});
                pressed_ = hitTest(world);
                if (!pressed_) break;
                GameObject& obj = *pressed_;
                EngineParts::deliverPointer(engine_, PointerHook::Press, obj);
                if (Button* button = obj.findComponent<Button>(); button && !obj.destroyed())
                    button->press();
                break;
            }
            case Kind::Move:
                break;
            case Kind::Up:
                if (!holding_) break;
                holding_ = false;
                if (GameObject* obj = pressed_) {
                    pressed_ = nullptr;
                    EngineParts::deliverPointer(engine_, PointerHook::Release, *obj);
                }
                break;
        }
    }
    if (pressed_ && !pressedThisFrame_)
        EngineParts::deliverPointer(engine_, PointerHook::Drag, *pressed_);
}

}  // namespace tw
