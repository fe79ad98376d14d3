/*
 * Starts one linear rotation for each of six behaviours, which differ only in the row they pass to
 * a shared helper. The sign of z sets the direction, and the row's key says whether its last
 * number is a duration or a rate.
 */
#include "behaviours/spins.hpp"

#include <string>

namespace {

struct SpinRow {
    float z;
    const char* durationKey;  // "time" or "speed"
    float duration;
};

void spin(tw::Behaviour& b, const SpinRow& row) {
    tw::GameObject& obj = b.object();
    obj.transform().rotateZ(5);
    obj.engine().tweens().rotateTo(
        obj, {{"z", row.z}, {row.durationKey, row.duration}, {"easeType", tw::Ease::linear}});
}

const bool spinsRegistered =
    tw::registerBehaviour<Leftrotation>() && tw::registerBehaviour<Rightrotation>() &&
    tw::registerBehaviour<Rotation>() && tw::registerBehaviour<leftfastrotation>() &&
    tw::registerBehaviour<leftrotationtires>() && tw::registerBehaviour<soaprotation>();

}  // namespace

void Leftrotation::start() {
    // With "time" the rate follows from the angle: 15000 over 80 is about 187 degrees a second.
    spin(*this, {15000, "time", 80});
}
void Rightrotation::start() {
    spin(*this, {-15000, "time", 100});
}
void Rotation::start() {
    // With "speed" the angle sets the length instead: 15000 degrees at 20 a second last about 750
    // seconds.
    spin(*this, {-15000, "speed", 20});
}
void leftfastrotation::start() {
    spin(*this, {150000, "time", 80});
}
void leftrotationtires::start() {
    spin(*this, {15000, "time", 90});
}
void soaprotation::start() {
    spin(*this, {-18000, "time", 80});
}
