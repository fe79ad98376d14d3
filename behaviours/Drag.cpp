#include "behaviours/Drag.hpp"

#include <tw/game_info.hpp>

#include "behaviours/drag_support.hpp"

namespace {
const bool dragRegistered = tw::registerBehaviour<Drag>();
// A tool of an earlier run is none of this run's, though a new one may take its address.
const bool dragRunState = tw::registerRunState([] {
    Drag::setPosOnUP = {};
    Drag::taken = {nullptr, 0};
});
}  // namespace

Drag::~Drag() {
    if (held) taken = {&object(), holdingPress};
}

void Drag::start() {
    engine().setMultiTouch(false);
    const tw::Pointer& pointer = engine().pointer();
    if (taken.tool != &object() || pointer.pressedObject() != &object() ||
        pointer.presses() != taken.press)
        return;
    // Handed back to the finger that held it: carried on from where the stage left it, with no
    // pick-up sound (nothing was picked up). The stage's own move (a drill's last leg) ends
    // here; the pulse that the stage adds next is paused on the first drag.
    taken = {nullptr, 0};
    held = true;
    holdingPress = pointer.presses();
    pauseOnDrag = true;
    tweens().stop(object());
    const tw::Vec3 p = object().transform().position();
    offset = p - drag::pointerWorld(engine(), screenPoint.z);
    setPosOnUP = {p.x, p.y};
    drag::showIndicators(engine(), object().name(), true);
}

void Drag::press() {
    held = true;
    holdingPress = engine().pointer().presses();
    find("mousedown").audio().play();
    tweens().pause(object());
    tw::Transform& t = object().transform();
    t.setLocalScale({1, 1, 0});
    const tw::Vec3 p = t.position();
    offset = p - drag::pointerWorld(engine(), screenPoint.z);
    setPosOnUP = {p.x, p.y};
    if (!ActionDownEvent.empty()) ActionDownEvent.raise();
    drag::showIndicators(engine(), object().name(), true);
}

void Drag::drag() {
    if (!held) return;
    if (pauseOnDrag) {
        pauseOnDrag = false;
        tweens().pause(object());
        object().transform().setLocalScale({1, 1, 0});
    }
    object().transform().setPosition(drag::pointerWorld(engine(), screenPoint.z) + offset);
    if (!ActionMoveEvent.empty()) ActionMoveEvent.raise();
}

void Drag::release() {
    if (!held) return;
    held = false;
    tweens().resume(object());
    find("mouseup").audio().play();
    object().transform().setPosition({setPosOnUP.x, setPosOnUP.y, 0});
    if (!ActionUpEvent.empty()) ActionUpEvent.raise();
    drag::showIndicators(engine(), object().name(), false);
}
