#pragma once
// The engine: one scene of objects, the services behaviours use, and the frame loop.
//
// One frame(dt) does, in order: start behaviours added since the last frame; physics at a fixed
// 50 steps per game second (trigger events per step); pointer events; update of every behaviour;
// sequences whose wait has passed; tweens; sprite animators; removal of destroyed objects and
// removed behaviours; then a scene load, if one was asked for during the frame.
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <tw/camera.hpp>
#include <tw/log.hpp>
#include <tw/overlay.hpp>
#include <tw/platform_services.hpp>
#include <tw/pointer.hpp>
#include <tw/scene.hpp>
#include <tw/sequence.hpp>
#include <tw/settings.hpp>
#include <tw/tween.hpp>

namespace tw {

class Physics;       // the Box2D adapter, private to the engine
struct EngineParts;  // what the engine's own parts tell it (engine/src/engine_parts.hpp)

class Engine {
  public:
    // Builds the objects of a scene index into the engine's scene (see SceneCatalog); returns
    // false when there is no such scene.
    using SceneBuilder = std::function<bool(Engine&, int index)>;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Scene& scene() { return scene_; }
    const Scene& scene() const { return scene_; }
    TweenService& tweens() { return tweens_; }
    SequenceScheduler& sequences() { return sequences_; }
    Physics& physics() { return *physics_; }
    Camera& camera() { return camera_; }
    const Camera& camera() const { return camera_; }
    Pointer& pointer() { return pointer_; }
    const Pointer& pointer() const { return pointer_; }
    Log& log() { return log_; }
    const Log& log() const { return log_; }
    Trace& trace() { return trace_; }
    void setPlatform(PlatformServices* platform) { platform_ = platform ? platform : &headless_; }
    PlatformServices& platform() { return *platform_; }

    double time() const { return time_; }
    std::uint64_t frameNumber() const { return frame_; }
    void frame(float dt);
    // Ends every object, kept ones too, running their destroyed hooks; the destructor does it
    // if nobody did before.
    void shutdown();
    // Game time stands still (an ad card covers the screen, or a scene waits for its data):
    // frames do nothing.
    void setPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_ || overlay_.up() || waitingFor_ >= 0; }
    // A card over the game stops game time while it is up.
    Overlay& overlay() { return overlay_; }
    Settings& settings() { return settings_; }
    const Settings& settings() const { return settings_; }

    void setSceneBuilder(SceneBuilder builder) { builder_ = std::move(builder); }
    // Whether a scene's data is here (the browser fetches the later scenes' after the first
    // frame). A load of a scene that is not ready waits: frames hold, game time standing still,
    // until it is, and then it loads at the game time it was asked for. None: always ready.
    using SceneGate = std::function<bool(int index)>;
    void setSceneGate(SceneGate gate) { gate_ = std::move(gate); }
    bool sceneReady(int index) const { return !gate_ || gate_(index); }
    // A load is held until its scene's data is here (the browser shows that it waits).
    bool waitingForData() const { return waitingFor_ >= 0; }
    // Takes effect at the end of the current frame (or now, between frames, via loadNow).
    void loadScene(int index) { pendingLoad_ = index; }
    // As loadScene, of the scene that the game's scene table (tw::GameInfo) names first after
    // the current one, so a scene says "next" and the table alone holds the chain. A scene the
    // table leads nowhere is a programming error (ProgrammingError).
    void loadNext();
    // Loads at once; for boot and tests, never from inside a frame.
    void loadNow(int index);
    int sceneIndex() const { return scene_.index(); }

    void writeLog(std::string_view line);
    void openUrl(const std::string& address);
    void setMultiTouch(bool on);
    bool multiTouch() const { return multiTouch_; }

    // A mistake in the game's code: logged with the behaviour's name; ends the program when
    // abortOnBug is set (in debug builds it is, from the start).
    void reportBug(const Behaviour* where, const std::exception_ptr& error);
    bool abortOnBug = abortsOnBugByDefault();
    // What went wrong in this run that a player would not see but a test or tool must: each
    // bug reported and each load of a scene index that has no scene, as its log line.
    const std::vector<std::string>& failures() const { return failures_; }
    // Such a failure that is no exception (a bound of the engine's reached): the line goes to
    // stderr and the log and counts as a failure; the run goes on.
    void reportFailure(const std::string& line);

    // Runs a hook under the failure rule: a missing object ends it quietly.
    template <class F>
    void run(Behaviour& b, F&& hook) {
        try {
            hook();
        } catch (const MissingObject&) {
        } catch (...) {
            reportBug(&b, std::current_exception());
        }
    }

    // Makes objects built by a loader (or made by hand, in tests) live: bodies first, then
    // awake for every behaviour in scene order, then sounds and particles that play at start.
    void activate(const std::vector<GameObject*>& objects);

  private:
    friend struct EngineParts;
    static bool abortsOnBugByDefault();
    void startPending();
    void updateAll();
    void cleanup();
    void unloadScene();

    Scene scene_;
    TweenService tweens_;
    SequenceScheduler sequences_;
    std::unique_ptr<Physics> physics_;
    Camera camera_;
    Pointer pointer_;
    Log log_;
    Trace trace_;
    Overlay overlay_;
    Settings settings_;
    PlatformServices headless_;
    PlatformServices* platform_ = &headless_;
    SceneBuilder builder_;
    SceneGate gate_;
    std::vector<Behaviour*> pendingStart_;
    std::vector<std::string> failures_;
    double time_ = 0;
    std::uint64_t frame_ = 0;
    int pendingLoad_ = -1;
    int waitingFor_ = -1;  // a scene load held until its data is here
    bool paused_ = false;
    bool multiTouch_ = true;
    bool needsCleanup_ = false;
};

}  // namespace tw
