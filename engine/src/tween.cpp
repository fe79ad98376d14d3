/*
 * Animates position, scale and rotation of game objects from tables of keys and values. Adding a
 * tween parses its table into a spec and takes a slot in a shared pool; a later step reads the
 * start value, fixes the duration and from then on writes eased values to the transform. A slot
 * number is held both in the pool and in its object's tweenSlots_, so adding and releasing must
 * keep the two in agreement. Released slots are used again.
 */
#include <tw/tween.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>

#include <tw/errors.hpp>
#include <tw/game_object.hpp>
#include <tw/scene.hpp>

namespace tw {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

template <class T>
const T& expect(const std::string& key, const TweenValue& v, const char* what) {
    if (const T* p = std::get_if<T>(&v.value)) return *p;
    throw ProgrammingError("tween key '" + key + "' needs " + what);
}

Ease parseEase(const std::string& key, const TweenValue& v) {
    if (const Ease* e = std::get_if<Ease>(&v.value)) return *e;
    const auto& name = expect<std::string>(key, v, "an easing curve");
    if (auto e = easeFromName(name)) return *e;
    throw ProgrammingError("unknown easing curve '" + name + "'");
}

LoopType parseLoop(const std::string& key, const TweenValue& v) {
    if (const LoopType* l = std::get_if<LoopType>(&v.value)) return *l;
    const std::string name = lower(expect<std::string>(key, v, "a loop type"));
    if (name == "none") return LoopType::none;
    if (name == "loop") return LoopType::loop;
    if (name == "pingpong") return LoopType::pingPong;
    throw ProgrammingError("unknown loop type '" + name + "'");
}

float pathLength(const std::vector<Vec3>& points) {
    float len = 0;
    for (std::size_t i = 1; i < points.size(); ++i) len += (points[i] - points[i - 1]).length();
    return len;
}

}  // namespace

TweenSpec TweenSpec::parse(const TweenTable& table, const Scene* scene) {
    TweenSpec spec;
    // Keys match in any letter case, while the error messages quote the key as written.
    for (const auto& [rawKey, value] : table.entries) {
        const std::string key = lower(rawKey);
        if (key == "x")
            spec.x = expect<float>(rawKey, value, "a number");
        else if (key == "y")
            spec.y = expect<float>(rawKey, value, "a number");
        else if (key == "z")
            spec.z = expect<float>(rawKey, value, "a number");
        else if (key == "position")
            spec.position = expect<Vec3>(rawKey, value, "a vector");
        else if (key == "time")
            spec.time = expect<float>(rawKey, value, "a number");
        else if (key == "speed")
            spec.speed = expect<float>(rawKey, value, "a number");
        else if (key == "easetype")
            spec.ease = parseEase(rawKey, value);
        else if (key == "looptype")
            spec.loop = parseLoop(rawKey, value);
        else if (key == "islocal")
            spec.isLocal = expect<bool>(rawKey, value, "true or false");
        else if (key == "path") {
            if (const auto* points = std::get_if<std::vector<Vec3>>(&value.value)) {
                spec.path = *points;
            } else {
                const auto& name = expect<std::string>(rawKey, value, "points or a path name");
                if (!scene) throw MissingObject("no scene to hold path " + name);
                spec.path = scene->path(name);
            }
            if (spec.path->empty()) throw ProgrammingError("tween path has no points");
        } else {
            throw ProgrammingError("unknown tween key '" + rawKey + "'");
        }
    }
    // A time of 0 is allowed and makes step finish at once; a speed of 0 is refused because begin
    // divides by it.
    if (spec.time && *spec.time < 0) throw ProgrammingError("tween time below 0");
    if (spec.speed && *spec.speed <= 0) throw ProgrammingError("tween speed must be above 0");
    return spec;
}

// Needs at least one point. Points at x 0 and 10 give controls at -10, 0, 10 and 20.
std::vector<Vec3> catmullRomControls(const std::vector<Vec3>& points) {
    // Ends extended by reflection so the curve starts and ends at the first and last point.
    std::vector<Vec3> c;
    c.reserve(points.size() + 2);
    const Vec3 first = points.size() > 1 ? points[0] + (points[0] - points[1]) : points[0];
    const std::size_t n = points.size();
    const Vec3 last = n > 1 ? points[n - 1] + (points[n - 1] - points[n - 2]) : points[n - 1];
    c.push_back(first);
    c.insert(c.end(), points.begin(), points.end());
    c.push_back(last);
    return c;
}

// Each section between two real points gets an equal share of t, whatever its length. Three points
// make five controls and two sections: t 0.5 scales to 1, so section 1 with u 0, the middle point.
Vec3 catmullRom(const std::vector<Vec3>& c, float t) {
    const int sections = static_cast<int>(c.size()) - 3;
    if (sections <= 0) return c[1];
    const float scaled = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(sections);
    // At t 1 the floor equals the section count; the min keeps the last section with u 1, so c[i +
    // 3] stays in range.
    const int i = std::min(static_cast<int>(std::floor(scaled)), sections - 1);
    const float u = scaled - static_cast<float>(i);
    const Vec3 a = c[i], b = c[i + 1], d = c[i + 2], e = c[i + 3];
    auto axis = [u](float p0, float p1, float p2, float p3) {
        return 0.5f * ((-p0 + 3 * p1 - 3 * p2 + p3) * u * u * u +
                       (2 * p0 - 5 * p1 + 4 * p2 - p3) * u * u + (-p0 + p2) * u + 2 * p1);
    };
    return {axis(a.x, b.x, d.x, e.x), axis(a.y, b.y, d.y, e.y), axis(a.z, b.z, d.z, e.z)};
}

void TweenService::add(GameObject& obj, TweenKind kind, const TweenTable& table) {
    // Parsing comes first, so a bad table throws before any running tween is ended.
    TweenSpec spec = TweenSpec::parse(table, scene_);
    // A new tween of a kind ends the running one of that kind.
    for (std::size_t i = obj.tweenSlots_.size(); i-- > 0;) {
        // Walking backwards keeps the unvisited indices valid while release erases from this list.
        // Paused tweens are left in place.
        const std::uint32_t slot = obj.tweenSlots_[i];
        if (pool_[slot].kind == kind && !pool_[slot].paused) release(slot);
    }
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(pool_.size());
        pool_.emplace_back();
    }
    Tween& t = pool_[slot];
    t = Tween{};
    t.obj = &obj;
    t.kind = kind;
    t.spec = std::move(spec);
    // step skips the tween until frame_ has moved past this value.
    t.requestFrame = frame_;
    obj.tweenSlots_.push_back(slot);
}

Vec3 TweenService::current(const Tween& t) const {
    const Transform& tr = t.obj->transform();
    switch (t.kind) {
        case TweenKind::Move:
            return t.spec.isLocal ? tr.localPosition() : tr.position();
        case TweenKind::Scale:
            return tr.localScale();
        case TweenKind::Rotate:
            return tr.localEulerAngles();
    }
    return {};
}

// Called from the first step, not from add, so the tween starts from wherever the object is by
// then.
void TweenService::begin(Tween& t) {
    t.started = true;
    t.from = current(t);
    const TweenSpec& s = t.spec;
    float distance;
    if (s.path) {
        std::vector<Vec3> points{t.from};
        points.insert(points.end(), s.path->begin(), s.path->end());
        t.to = points.back();
        t.controls = catmullRomControls(points);
        // Measured along straight lines between the points, not along the curve, so speed on a
        // bent path is approximate.
        distance = pathLength(points);
    } else {
        t.to = s.position.value_or(t.from);
        // Single axes override position, and axes left out keep their value: (1, 2, 3) with x 5
        // becomes (5, 2, 3).
        if (s.x) t.to.x = *s.x;
        if (s.y) t.to.y = *s.y;
        if (s.z) t.to.z = *s.z;
        distance = (t.to - t.from).length();
    }
    // time wins over speed. A distance of 10 at speed 4 lasts 2.5 s; a distance of 0 lasts 0.
    if (s.time)
        t.duration = *s.time;
    else if (s.speed)
        t.duration = distance / *s.speed;
    else
        t.duration = kDefaultTime;
}

void TweenService::apply(Tween& t, float progress) {
    const float k = ease(t.spec.ease, progress);
    // Only a path fills controls. catmullRom clamps k, so an ease that leaves 0 to 1 cannot
    // overshoot a path's ends.
    const Vec3 v = t.controls.empty() ? lerp(t.from, t.to, k) : catmullRom(t.controls, k);
    Transform& tr = t.obj->transform();
    switch (t.kind) {
        case TweenKind::Move:
            if (t.spec.isLocal)
                tr.setLocalPosition(v);
            else
                tr.setPosition(v);
            break;
        case TweenKind::Scale:
            tr.setLocalScale(v);
            break;
        case TweenKind::Rotate:
            tr.setLocalEulerAngles(v);
            break;
    }
}

void TweenService::step(float dt) {
    for (std::uint32_t slot = 0; slot < pool_.size(); ++slot) {
        Tween& t = pool_[slot];
        // A null obj marks a free slot. Paused tweens gather no elapsed time.
        if (!t.obj || t.paused || t.requestFrame >= frame_) continue;
        if (!t.started) begin(t);
        t.elapsed += dt;
        // Keeps the division below from a zero duration. A looping tween of this kind holds its
        // slot and rewrites its end value.
        if (t.duration <= 0) {
            apply(t, 1);
            if (t.spec.loop == LoopType::none) release(slot);
            continue;
        }
        float phase = t.elapsed / t.duration;
        switch (t.spec.loop) {
            case LoopType::none:
                if (phase >= 1) {
                    // Lands on progress 1 however far dt overshot, and must come before release,
                    // which clears obj.
                    apply(t, 1);
                    release(slot);
                } else {
                    apply(t, phase);
                }
                break;
            case LoopType::loop:
                // With duration 2, elapsed 5 gives phase 2.5, so progress 0.5 and a new elapsed of
                // 1. Wrapping keeps elapsed small and its float precision fine.
                if (phase >= 1) t.elapsed = std::fmod(t.elapsed, t.duration);
                apply(t, std::fmod(phase, 1.0f));
                break;
            case LoopType::pingPong: {
                // Forwards, then the same curve backwards in time.
                if (phase >= 2) t.elapsed = std::fmod(t.elapsed, 2 * t.duration);
                const float c = std::fmod(phase, 2.0f);
                // With duration 2, elapsed 3 gives c 1.5 and progress 0.5 on the way back.
                apply(t, c <= 1 ? c : 2 - c);
                break;
            }
        }
    }
}

// The slot must be in use and listed on its object: erasing after a failed find is undefined. It
// is passed by value because stop and removeFirst hand in an element of the very list erased from.
void TweenService::release(std::uint32_t slot) {
    Tween& t = pool_[slot];
    auto& slots = t.obj->tweenSlots_;
    slots.erase(std::find(slots.begin(), slots.end(), slot));
    t.obj = nullptr;
    t.controls.clear();
    free_.push_back(slot);
}

void TweenService::pause(GameObject& obj) {
    for (std::uint32_t slot : obj.tweenSlots_) pool_[slot].paused = true;
}

void TweenService::resume(GameObject& obj) {
    for (std::uint32_t slot : obj.tweenSlots_) pool_[slot].paused = false;
}

void TweenService::stop(GameObject& obj) {
    while (!obj.tweenSlots_.empty()) release(obj.tweenSlots_.back());
}

void TweenService::removeFirst(GameObject& obj) {
    if (!obj.tweenSlots_.empty()) release(obj.tweenSlots_.front());
}

std::size_t TweenService::count(const GameObject& obj) const {
    return obj.tweenSlots_.size();
}

// release writes to the object of each live tween, so those objects must still exist. The pool
// keeps its size.
void TweenService::clear() {
    for (std::uint32_t slot = 0; slot < pool_.size(); ++slot)
        if (pool_[slot].obj) release(slot);
}

}  // namespace tw
