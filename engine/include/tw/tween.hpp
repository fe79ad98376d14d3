#pragma once
// The tween service: move, scale and rotate an object towards targets over time.
//
//   tweens.moveTo(cloth, {{"x", -0.42}, {"time", 1}, {"easetype", Ease::easeOutElastic}});
//
// Keys (case-insensitive): x y z position time speed easetype looptype islocal path. Numbers of
// any arithmetic type are taken as floats. An unknown key or a value of the wrong type throws
// ProgrammingError. A tween reads its start values when it first steps, on the frame after the
// request, and writes all three axes every step.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <tw/easing.hpp>
#include <tw/math.hpp>

namespace tw {

class GameObject;
class Scene;

enum class LoopType { none, loop, pingPong };
enum class TweenKind : std::uint8_t { Move, Scale, Rotate };

struct TweenValue {
    using Variant = std::variant<float, bool, Vec3, Ease, LoopType, std::string, std::vector<Vec3>>;
    Variant value;

    template <class N>
    requires(std::is_arithmetic_v<N> && !std::is_same_v<N, bool>) TweenValue(N n)
        : value(static_cast<float>(n)) {}
    TweenValue(bool b) : value(b) {}
    TweenValue(Vec3 v) : value(v) {}
    TweenValue(Ease e) : value(e) {}
    TweenValue(LoopType l) : value(l) {}
    TweenValue(const char* s) : value(std::string(s)) {}
    TweenValue(std::string s) : value(std::move(s)) {}
    TweenValue(std::vector<Vec3> points) : value(std::move(points)) {}
};

struct TweenTable {
    std::vector<std::pair<std::string, TweenValue>> entries;
    TweenTable(std::initializer_list<std::pair<std::string, TweenValue>> init) : entries(init) {}
};

// A checked tween table.
struct TweenSpec {
    std::optional<float> x, y, z;
    std::optional<Vec3> position;
    std::optional<float> time, speed;
    Ease ease = Ease::easeOutExpo;
    LoopType loop = LoopType::none;
    bool isLocal = false;
    std::optional<std::vector<Vec3>> path;
    // Named paths are looked up in `scene`; a missing one throws MissingObject.
    static TweenSpec parse(const TweenTable& table, const Scene* scene);
};

class TweenService {
  public:
    inline static constexpr float kDefaultTime = 1.0f;

    void moveTo(GameObject& obj, const TweenTable& table) { add(obj, TweenKind::Move, table); }
    void scaleTo(GameObject& obj, const TweenTable& table) { add(obj, TweenKind::Scale, table); }
    void rotateTo(GameObject& obj, const TweenTable& table) { add(obj, TweenKind::Rotate, table); }

    void pause(GameObject& obj);
    void resume(GameObject& obj);
    // Ends every tween of the object where it stands.
    void stop(GameObject& obj);
    // Ends the earliest-requested tween still present on the object (a paused one counts).
    void removeFirst(GameObject& obj);
    // The object ends: so do its tweens.
    void endFor(GameObject& obj) { stop(obj); }

    // Called by the engine at the start of each frame: a tween requested during frame F first
    // steps in frame F + 1.
    void beginFrame(std::uint64_t frame) { frame_ = frame; }
    void step(float dt);
    void clear();
    std::size_t count(const GameObject& obj) const;
    std::size_t liveCount() const { return pool_.size() - free_.size(); }

    // Where the service reads named paths from.
    void setScene(const Scene* scene) { scene_ = scene; }

  private:
    struct Tween {
        GameObject* obj = nullptr;
        TweenKind kind{};
        bool started = false, paused = false;
        std::uint64_t requestFrame = 0;
        TweenSpec spec;
        Vec3 from{}, to{};
        std::vector<Vec3> controls;  // Catmull-Rom control points of a path move
        float duration = 0, elapsed = 0;
    };

    void add(GameObject& obj, TweenKind kind, const TweenTable& table);
    void begin(Tween& t);
    void apply(Tween& t, float progress);
    void release(std::uint32_t slot);
    Vec3 current(const Tween& t) const;

    std::vector<Tween> pool_;
    std::vector<std::uint32_t> free_;
    const Scene* scene_ = nullptr;
    std::uint64_t frame_ = 0;
};

// Catmull-Rom interpolation through `points` (start included) at t in 0..1, equal time per
// section.
Vec3 catmullRom(const std::vector<Vec3>& controls, float t);
std::vector<Vec3> catmullRomControls(const std::vector<Vec3>& points);

}  // namespace tw
