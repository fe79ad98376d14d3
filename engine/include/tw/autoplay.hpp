#pragma once
// The built-in player: plays each scene through the pointer alone, as a person would, reading
// only what a person can see (where things are, whether a button is lit, whether a tool has come
// to rest, how much dirt is left). One small recipe per scene index, registered by the file of
// that scene's behaviours (registerAutoplay); a scene without a recipe is watched. In the
// windowed game it is the demo mode.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <tw/engine.hpp>

namespace tw {

class Autoplayer {
  public:
    // One step of a recipe: called every frame until it returns true.
    using Step = std::function<bool(Autoplayer&)>;
    using Recipe = std::vector<Step>;

    explicit Autoplayer(Engine& engine);

    // Where the player's hand goes: by default straight to the engine's pointer; a front end
    // may take it through its own input instead (the window's demo by mouse or by touch), so
    // that the player's presses travel the road a person's do. Positions are screen pixels.
    enum class Touch { Down, Move, Up };
    using Hand = std::function<void(Touch, Vec2 screen)>;
    void setHand(Hand hand) { hand_ = std::move(hand); }
    // Every registered recipe, by scene index.
    static const std::map<int, Recipe>& recipes();

    // Before each frame.
    void feed();

    // --- what recipes are made of ---
    Engine& engine() { return engine_; }
    double sinceStep() const { return engine_.time() - stepStart_; }
    double stepBegan() const { return stepStart_; }  // game time at which this step began
    Vec3 where(const std::string& name) const;
    bool visible(const std::string& name) const;  // drawn and not faded out
    float alpha(const std::string& name) const;
    // True once the object has stood still for `seconds` (tools come to rest after arriving).
    bool restingFor(const std::string& name, double seconds);
    void pressOn(const std::string& name);
    void moveTo(Vec3 world);
    void release();
    Vec3 pointerWorld() const;

    static Step waitFor(double seconds);
    static Step waitUntilEnabled(const std::string& button);
    static Step waitUntilResting(const std::string& tool, double seconds = 0.25);
    static Step tap(const std::string& name);
    static Step grab(const std::string& tool);
    // Rubs back and forth over `target` until `done` holds (or `limit` seconds pass).
    static Step rubOver(const std::string& target, const std::function<bool(Autoplayer&)>& done,
                        double limit = 40);
    // Carries the held tool to `target` in one steady stroke of `seconds`, then holds it there
    // until `done` holds (or `limit` seconds pass): a tool taken to where it goes.
    static Step carry(const std::string& target, const std::function<bool(Autoplayer&)>& done,
                      double seconds = 0.8, double limit = 5);
    static Step letGo();
    // True once the named sprite has faded to `level` or is gone (for rubOver's `done`).
    static std::function<bool(Autoplayer&)> fadedTo(const std::string& name, float level);

  private:
    void begin(int scene);
    void act(Touch touch, Vec2 screen);
    Engine& engine_;
    Hand hand_;
    Vec2 handAt_{};         // where the hand last went
    bool landing_ = false;  // a press or release went to the hand in this frame
    int scene_ = -1;
    std::size_t step_ = 0;
    double stepStart_ = 0;
    bool pendingRelease_ = false;
    std::map<std::string, std::pair<Vec3, double>> lastSeen_;  // position and since when
};

// Registers the recipe of one scene index; call it from a namespace-scope initialiser.
bool registerAutoplay(int scene, Autoplayer::Recipe recipe);

}  // namespace tw
