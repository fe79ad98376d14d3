/*
 * Plays scenes by itself from recipes, lists of steps kept by scene index. feed() asks the current
 * step once per call and goes on to the next when it returns true, so a step must never wait
 * inside itself. Steps find objects by name and act through the engine's pointer. A change of
 * scene index makes begin() reset the step, its clock and the resting records.
 */
#include "platform/headless/autoplay.hpp"

#include <cmath>

namespace tw {

namespace {

// The recipes, by scene index.
std::map<int, Autoplayer::Recipe> recipes() {
    using A = Autoplayer;
    // An object that is gone counts as washed, and tryFind goes first so that alpha() is not asked
    // about it. The dust must fade to 0, the tyre dirt only to half.
    auto washed = [](const std::string& dirt, float at) {
        return
            [dirt, at](A& p) { return !p.engine().scene().tryFind(dirt) || p.alpha(dirt) <= at; };
    };
    return {
        {0, {A::waitUntilEnabled("playbtn"), A::waitFor(0.3), A::tap("playbtn")}},
        {2,
         {A::waitUntilResting("cloth"), A::grab("cloth"), A::rubOver("dust", washed("dust", 0)),
          A::letGo()}},
        {3,
         {A::waitUntilResting("botel"), A::grab("botel"),
          A::rubOver("dusttire2", washed("dusttire2", 0.5f)),
          A::rubOver("dusttire1", washed("dusttire1", 0.5f)), A::letGo()}},
        {13, {A::waitUntilEnabled("replaybtn"), A::waitFor(0.5), A::tap("replaybtn")}},
    };
}

}  // namespace

Autoplayer::Autoplayer(Engine& engine) : engine_(engine), recipes_(recipes()) {}

void Autoplayer::begin(int scene) {
    scene_ = scene;
    step_ = 0;
    stepStart_ = engine_.time();
    lastSeen_.clear();
}

void Autoplayer::feed() {
    // Ends a tap one feed after its press, so a frame can run with the pointer down. It comes
    // before the scene check, so a tap that changed the scene is released too.
    if (pendingRelease_) {
        engine_.pointer().up();
        pendingRelease_ = false;
    }
    if (engine_.sceneIndex() != scene_) begin(engine_.sceneIndex());
    auto it = recipes_.find(scene_);
    // A finished recipe gives no more input until the scene index changes.
    if (it == recipes_.end() || step_ >= it->second.size()) return;
    try {
        // If the step throws, neither the step number nor its start time has changed, so the same
        // step is asked again with its clock still running.
        if (it->second[step_](*this)) {
            ++step_;
            stepStart_ = engine_.time();
        }
    } catch (const MissingObject&) {
        // Not there yet (or any more): look again next frame, as a person would.
    }
}

Vec3 Autoplayer::where(const std::string& name) const {
    return engine_.scene().find(name).transform().position();
}

float Autoplayer::alpha(const std::string& name) const {
    return engine_.scene().find(name).sprite().color.a;
}

bool Autoplayer::visible(const std::string& name) const {
    const Sprite& s = engine_.scene().find(name).sprite();
    return s.rendererOn && s.color.a > 0.05f;
}

bool Autoplayer::restingFor(const std::string& name, double seconds) {
    const Vec3 p = where(name);
    // The first look stores the place and time. Later looks compare with that stored place, not
    // with the last frame's, so a slow drift adds up until it passes 1e-4 and restarts the clock.
    auto [it, fresh] = lastSeen_.try_emplace(name, p, engine_.time());
    if (!fresh && (it->second.first - p).length() > 1e-4f) it->second = {p, engine_.time()};
    return engine_.time() - it->second.second >= seconds;
}

void Autoplayer::pressOn(const std::string& name) {
    engine_.pointer().down(engine_.camera().worldToScreen(where(name)));
}

void Autoplayer::moveTo(Vec3 world) {
    engine_.pointer().move(engine_.camera().worldToScreen(world));
}

void Autoplayer::release() {
    engine_.pointer().up();
}

Autoplayer::Step Autoplayer::waitFor(double seconds) {
    return [seconds](Autoplayer& p) { return p.sinceStep() >= seconds; };
}

Autoplayer::Step Autoplayer::waitUntilEnabled(const std::string& button) {
    return [button](Autoplayer& p) { return p.engine().scene().find(button).button().enabled(); };
}

Autoplayer::Step Autoplayer::waitUntilResting(const std::string& tool, double seconds) {
    // A tool that has slid in and stopped; the first look at it starts the clock.
    return [tool, seconds](Autoplayer& p) {
        // The resting clock is not consulted during the first half second. For a tool not looked
        // at before, `seconds` = 1 therefore means about 1.5 s at the earliest.
        return p.sinceStep() > 0.5 && p.restingFor(tool, seconds);
    };
}

Autoplayer::Step Autoplayer::tap(const std::string& name) {
    return [name](Autoplayer& p) {
        p.pressOn(name);
        p.pendingRelease_ = true;
        return true;
    };
}

Autoplayer::Step Autoplayer::grab(const std::string& tool) {
    return [tool](Autoplayer& p) {
        // Unlike tap(), this leaves the pointer down, so a recipe needs letGo() after it.
        p.pressOn(tool);
        return true;
    };
}

Autoplayer::Step Autoplayer::rubOver(const std::string& target,
                                     std::function<bool(Autoplayer&)> done, double limit) {
    return [target, done, limit](Autoplayer& p) {
        // The limit lets the recipe go on even when the dirt never comes off.
        if (done(p) || p.sinceStep() > limit) return true;
        // Small strokes across the target, a few a second, as a child rubs.
        const double t = p.sinceStep();
        // Three full strokes a second, 0.25 to each side: at t = 1/12 s the sine is 1, so the
        // pointer is 0.25 right of the target and 0.0125 above it.
        const float stroke = 0.25f * static_cast<float>(std::sin(t * 2 * 3.14159265 * 3));
        // The target's place is looked up anew on each call, so the rubbing follows a target that
        // moves.
        p.moveTo(p.where(target) + Vec3{stroke, 0.05f * stroke, 0});
        return false;
    };
}

Autoplayer::Step Autoplayer::letGo() {
    return [](Autoplayer& p) {
        p.release();
        return true;
    };
}

}  // namespace tw
