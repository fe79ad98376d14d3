#include <tw/autoplay.hpp>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tw {

namespace {

std::map<int, Autoplayer::Recipe>& registry() {
    static std::map<int, Autoplayer::Recipe> recipes;
    return recipes;
}

}  // namespace

bool registerAutoplay(int scene, Autoplayer::Recipe recipe) {
    registry()[scene] = std::move(recipe);
    return true;
}

const std::map<int, Autoplayer::Recipe>& Autoplayer::recipes() {
    return registry();
}

Autoplayer::Autoplayer(Engine& engine) : engine_(engine) {}

void Autoplayer::begin(int scene) {
    scene_ = scene;
    step_ = 0;
    stepStart_ = engine_.time();
    lastSeen_.clear();
}

void Autoplayer::feed() {
    // A press or release handed to a front end's input lands a frame later: the player looks
    // again only once it has, so that no step reads the scene from before its own touch.
    const bool landing = landing_;
    landing_ = false;
    if (pendingRelease_) {
        act(Touch::Up, handAt_);
        pendingRelease_ = false;
    }
    if (engine_.sceneIndex() != scene_) begin(engine_.sceneIndex());
    if (landing) return;
    auto it = registry().find(scene_);
    if (it == registry().end() || step_ >= it->second.size()) return;
    try {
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
    auto [it, fresh] = lastSeen_.try_emplace(name, p, engine_.time());
    if (!fresh && (it->second.first - p).length() > 1e-4f) it->second = {p, engine_.time()};
    return engine_.time() - it->second.second >= seconds;
}

void Autoplayer::act(Touch touch, Vec2 screen) {
    handAt_ = screen;
    if (hand_) {
        landing_ = landing_ || touch != Touch::Move;
        return hand_(touch, screen);
    }
    Pointer& pointer = engine_.pointer();
    switch (touch) {
        case Touch::Down:
            return pointer.down(screen);
        case Touch::Move:
            return pointer.move(screen);
        case Touch::Up:
            return pointer.up();
    }
}

void Autoplayer::pressOn(const std::string& name) {
    // A person presses on the middle of what they see: the collider, where it sits off the
    // object's origin (a battery whose origin is its foot), else the origin.
    const GameObject& obj = engine_.scene().find(name);
    const auto* c = obj.findComponent<BoxCollider>();
    const Vec3 at =
        c ? obj.transform().toWorld({c->offset.x, c->offset.y, 0}) : obj.transform().position();
    act(Touch::Down, engine_.camera().worldToScreen(at));
}

void Autoplayer::moveTo(Vec3 world) {
    act(Touch::Move, engine_.camera().worldToScreen(world));
}

void Autoplayer::release() {
    act(Touch::Up, handAt_);
}

Vec3 Autoplayer::pointerWorld() const {
    // Through a front end's input the pointer follows a frame later: the hand knows where it is.
    const Vec2 s = hand_ ? handAt_ : engine_.pointer().screenPosition();
    return engine_.camera().screenToWorld({s.x, s.y, 0});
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
        p.pressOn(tool);
        return true;
    };
}

Autoplayer::Step Autoplayer::rubOver(const std::string& target,
                                     const std::function<bool(Autoplayer&)>& done, double limit) {
    return [target, done, limit](Autoplayer& p) {
        if (done(p) || p.sinceStep() > limit) return true;
        // Small strokes across the target, a few a second, as a child rubs.
        const double t = p.sinceStep();
        const float stroke = 0.25f * static_cast<float>(std::sin(t * 2 * 3.14159265 * 3));
        p.moveTo(p.where(target) + Vec3{stroke, 0.05f * stroke, 0});
        return false;
    };
}

Autoplayer::Step Autoplayer::carry(const std::string& target,
                                   const std::function<bool(Autoplayer&)>& done, double seconds,
                                   double limit) {
    struct Stroke {
        double begun = -1;  // when the step began that this stroke belongs to
        Vec3 from{};
    };
    auto stroke = std::make_shared<Stroke>();
    return [target, done, seconds, limit, stroke](Autoplayer& p) {
        // The stroke starts where the hand is when the step begins.
        if (stroke->begun != p.stepBegan()) *stroke = {p.stepBegan(), p.pointerWorld()};
        if (done(p) || p.sinceStep() > limit) return true;
        // Eased in and out, as a hand moves.
        const double f = std::min(1.0, p.sinceStep() / seconds);
        const auto k = static_cast<float>(f * f * (3 - 2 * f));
        p.moveTo(stroke->from + (p.where(target) - stroke->from) * k);
        return false;
    };
}

std::function<bool(Autoplayer&)> Autoplayer::fadedTo(const std::string& name, float level) {
    return [name, level](Autoplayer& p) {
        return !p.engine().scene().tryFind(name) || p.alpha(name) <= level;
    };
}

Autoplayer::Step Autoplayer::letGo() {
    return [](Autoplayer& p) {
        p.release();
        return true;
    };
}

}  // namespace tw
