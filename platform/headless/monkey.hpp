#pragma once
// Monkey play for the headless runner: seeded random presses, drags and releases over the view and
// on named objects, and the trace's invariants checked as the run goes (time never goes back;
// scenes change only along the scene table; no sound, particle or button event of an object
// that is not in the current scene; one ad card at a time).
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <tw/math.hpp>

namespace tw {

class Engine;

class Monkey {
  public:
    Monkey(Engine& engine, std::uint64_t seed, int bootScene);
    // Before each frame: maybe a press, a move of the held touch, or a release.
    void feed();
    // Every trace line, as it is written.
    void observe(const std::string& line);
    // The first invariant broken, if any.
    const std::string& broken() const { return broken_; }
    long long touches() const { return touches_; }

  private:
    double uniform(double lo, double hi);
    int below(int n);
    void breaks(const std::string& what);

    Engine& engine_;
    std::mt19937_64 random_;
    int bootScene_;
    bool holding_ = false;
    int holdFrames_ = 0;
    float dragX_ = 0, dragY_ = 0;  // world units per frame while held
    Vec3 at_{};                    // where the touch is, in the world
    double lastTime_ = 0;
    int scene_ = -1;
    int scenesSeen_ = 0;
    int cardsUp_ = 0;
    long long touches_ = 0;
    std::string broken_;
};

}  // namespace tw
