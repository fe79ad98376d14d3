#pragma once
// Behaviours named by the scene files under fixtures/game/.
#include <tw/engine.hpp>

namespace tw::test {

class KeepMe : public Behaviour {
    TW_BEHAVIOUR(KeepMe)
    void awake() override { object().keepAcrossLoads(); }
};

// Counts trigger stays; at `limit` logs `label` and disables its own collider.
class StayCounter : public Behaviour {
    TW_BEHAVIOUR(StayCounter)
    int limit = 10;
    std::string label = "done";
    int count = 0;
    std::vector<Field> fields() override { return {{"limit", &limit}, {"label", &label}}; }
    void enter(BoxCollider&) override { find("rubsound").audio().play(); }
    void stay(BoxCollider&) override {
        if (++count < limit) return;
        log(label);
        object().collider().setEnabled(false);
    }
    void reset() { log("reset"); }
};

// Follows the pointer while held.
class Follow : public Behaviour {
    TW_BEHAVIOUR(Follow)
    Vec3 offset{};
    Vec3 pointerWorld() const {
        const Vec2 s = engine().pointer().screenPosition();
        return engine().camera().screenToWorld({s.x, s.y, 0});
    }
    void press() override { offset = object().transform().position() - pointerWorld(); }
    void drag() override { object().transform().setPosition(pointerWorld() + offset); }
    void release() override { log("dropped"); }
};

}  // namespace tw::test
