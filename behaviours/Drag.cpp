#include "behaviours/Drag.hpp"

#include "behaviours/drag_support.hpp"

namespace {
const bool registered = tw::registerBehaviour<Drag>();
}

void Drag::start() {
    engine().setMultiTouch(false);
}

void Drag::press() {
    held = true;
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
