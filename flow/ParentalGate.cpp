/*
 * Times a press-and-hold and opens the stored address once the hold is long enough. open and close
 * switch the panel, press and release record game times, and update compares those times with the
 * limits, so progress is computed afresh rather than counted up.
 */
#include "flow/ParentalGate.hpp"

#include <algorithm>
#include <cmath>

namespace {
const bool parentalGateRegistered =
    tw::registerBehaviour<ParentalGate>({{"close", &ParentalGate::close}});
}  // namespace

void ParentalGate::open(std::string address) {
    address_ = std::move(address);
    // Set before the early return, so a second call restarts the quiet time; it replaces the
    // address too.
    quietSince_ = time();
    if (open_) return;
    showPanel(true);
    open_ = true;
    heldSince_ = -1;
    fill(0);
}

void ParentalGate::close() {
    if (!open_) return;
    open_ = false;
    heldSince_ = -1;
    showPanel(false);
}

// The panel's object is shown and hit only while open: its colliders are off while it is
// hidden, so they touch nothing of the scene beneath.
void ParentalGate::showPanel(bool shown) {
    find("gatepanel").setActive(shown);
    find("gatebackdrop").setActive(shown);
    find("gatebackdrop").collider().setEnabled(shown);
    object().collider().setEnabled(shown);
}

void ParentalGate::fill(int dots) {
    // update calls this repeatedly, so sprites are touched only when the count changes.
    if (dots == filled_) return;
    filled_ = dots;
    for (int i = 0; i < kDots; ++i)
        find("gatedot" + std::to_string(i + 1)).sprite().setSprite(i < dots ? "full" : "empty");
}

void ParentalGate::press() {
    if (!open_) return;
    heldSince_ = time();
}

void ParentalGate::release() {
    if (!open_ || heldSince_ < 0) return;
    heldSince_ = -1;
    quietSince_ = time();
    fill(0);
}

void ParentalGate::update() {
    if (!open_) return;
    if (heldSince_ < 0) {
        if (time() - quietSince_ >= closetime) close();
        return;
    }
    const double held = time() - heldSince_;
    if (held + 1e-6 >= holdtime) {
        fill(kDots);
        const std::string address = address_;
        close();
        engine().openUrl(address);
        return;
    }
    // Holding 1.6 s of 3 gives 6.4, so 6 dots; the last dot waits for completion.
    fill(std::clamp(static_cast<int>(std::floor(held / holdtime * kDots)), 0, kDots - 1));
}
