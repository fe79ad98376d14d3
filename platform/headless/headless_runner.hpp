#pragma once
// The game's test interface: runs a scene with no window and no sound, at a fixed frame time,
// with scripted input, and writes the trace of observable events.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <tw/scene_loader.hpp>
#include <tw/settings.hpp>

namespace tw {

class Engine;

// Watches a headless run, for instance to draw what the player would see at chosen times. The
// runner knows nothing of what it does, so the runner itself needs no window or drawing library.
class RunObserver {
  public:
    virtual ~RunObserver() = default;
    // Before the boot: the place to size the camera's screen and hand the engine its platform
    // services.
    virtual void beforeBoot(Engine& /*engine*/, const SceneCatalog& /*catalog*/) {}
    // Once after the boot (game time 0), then after every frame.
    virtual void frameDone(Engine& /*engine*/) {}
    // The run needs to go on at least until this game time.
    virtual double lastTime() const { return 0; }
};

// An observer could not do its job; the run stops with this message and exit code 2.
struct RunError : std::runtime_error {
    explicit RunError(const std::string& what) : std::runtime_error(what) {}
};

// Run-state presets the game registered (<tw/game_info.hpp>), as name and value: {"truck",
// "red"} for --truck red.
using Presets = std::vector<std::pair<std::string, std::string>>;

struct RunOptions {
    int scene = 0;
    double seconds = 0;
    int fps = 60;
    std::string inputFile;
    // The script's text itself, in place of reading inputFile (still the name in messages).
    std::optional<std::string> inputText;
    std::string traceFile;     // "-" for standard output
    Presets presets;           // applied in order before the boot
    std::string settingsFile;  // empty: settings.json in the data, if there
    // The game's data (scenes/ and assets/), opened once where the program starts
    // (openGameData: a folder or an archive; on Android an archive held in memory).
    std::shared_ptr<const AssetSource> data;
    RunObserver* observer = nullptr;      // not owned; may be null
    bool autoplay = false;                // the built-in player plays
    std::optional<std::uint64_t> monkey;  // seed of random touches, invariants checked
};

// Reads and checks every scene file of the data (a folder or an archive); throws SceneFileError.
SceneCatalog loadCatalog(const AssetSource& data);
// The same for tests and tools, which name the data by its path.
SceneCatalog loadCatalog(const std::filesystem::path& dataDir);
// A file of this name in scenes/ marks a folder of a test's own scenes, which holds only some
// of the scene table's indices.
inline constexpr const char* kSomeScenesOnly = "some_scenes_only.txt";
// The scene table's indices that have no file in the data (see missingSceneFiles), one line
// each; none for data whose scenes/ is marked kSomeScenesOnly.
std::vector<std::string> missingScenes(const AssetSource& data, const SceneCatalog& catalog);

struct GameData {
    std::shared_ptr<const AssetSource> source;  // where the art, sounds and font come from too
    Settings settings;
    SceneCatalog catalog;
};
// What every run (headless or windowed) needs, checked: the settings, every scene file, the
// run-state presets (stored by the game) and the scene to start in. Throws RunError with the
// one line to show.
GameData prepareRun(std::shared_ptr<const AssetSource> data, const std::string& settingsFile,
                    const Presets& presets, int scene);
// Boots as a cold start does: scene 0's first frame (which creates the objects that outlive
// their scene), then the asked-for scene. The catalog must outlive the engine's use of it.
// `beforeBuild`, when set, is called with each scene index just before that scene is built
// (for instance to have its art ready before it shows).
void bootScene(Engine& engine, const SceneCatalog& catalog, int scene,
               std::function<void(int)> beforeBuild = {});

// Runs until game time `seconds` (or the observer's last time, if later). Returns the process
// exit code; problems go to `err` as one clear line.
int runHeadless(const RunOptions& options, std::ostream& out, std::ostream& err);

}  // namespace tw
