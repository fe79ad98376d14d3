/*
 * Checks a run's script and data, boots the engine, then steps it in frames of one fixed length
 * until the asked time, a stop signal or an error. runHeadless parses the whole script first,
 * calls prepareRun, boots through bootScene, and ahead of each frame lets the built-in player, the
 * monkey and the script act, in that order. Bad options, data or script events give exit code 2, a
 * broken invariant or recorded failure 1, a signal its own code. prepareRun also resets the shared
 * GameInfo instance, so runs in one process must follow one another, not overlap.
 */
#include "platform/headless/headless_runner.hpp"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>

#include <tw/autoplay.hpp>
#include <tw/engine.hpp>
#include <tw/game_info.hpp>
#include <tw/scene_check.hpp>
#include <tw/scene_loader.hpp>
#include "platform/archive/game_data.hpp"
#include "platform/headless/input_script.hpp"
#include "platform/headless/monkey.hpp"
#include "platform/headless/stop_signals.hpp"

namespace tw {

SceneCatalog loadCatalog(const AssetSource& data) {
    return SceneCatalog::load(data, AssetIndex::scan(data));
}

SceneCatalog loadCatalog(const std::filesystem::path& dataDir) {
    try {
        return loadCatalog(*openGameData(dataDir));
    } catch (const AssetError& e) {
        throw SceneFileError(e.what());
    }
}

std::vector<std::string> missingScenes(const AssetSource& data, const SceneCatalog& catalog) {
    if (data.stat(joinPath("scenes", kSomeScenesOnly)).kind == EntryKind::file) return {};
    return missingSceneFiles(catalog);
}

GameData prepareRun(std::shared_ptr<const AssetSource> source, const std::string& settingsFile,
                    const Presets& presets, int scene) {
    if (!source) throw RunError("no game data was opened for the run");
    GameData data;
    data.source = std::move(source);
    try {
        data.settings = settingsFile.empty()
                            ? Settings::load(*data.source, "settings.json", /*optional=*/true)
                            : Settings::load(settingsFile, /*optional=*/false);
        data.catalog = loadCatalog(*data.source);
    } catch (const std::runtime_error& e) {  // AssetError, SettingsError, SceneFileError
        throw RunError(e.what());
    }
    // RunError carries one line, so of several missing scenes only the first is reported.
    if (const auto missing = missingScenes(*data.source, data.catalog); !missing.empty())
        throw RunError(missing.front());
    GameInfo::instance().startRun();  // what an earlier run in this process left goes
    // Presets go in after the reset, so they belong to the new run. applyPreset returns a reason
    // only when it refuses a value; for {"truck", "red"} the message then starts with --truck.
    for (const auto& [name, value] : presets)
        if (auto refused = GameInfo::instance().applyPreset(name, value))
            throw RunError("--" + name + " " + *refused);
    if (scene != 0 && !data.catalog.find(scene))
        throw RunError("no scene file for scene index " + std::to_string(scene));
    return data;
}

void bootScene(Engine& engine, const SceneCatalog& catalog, int scene,
               std::function<void(int)> beforeBuild) {
    // The builder stays in the engine after this returns. It owns beforeBuild but only refers to
    // the catalog.
    engine.setSceneBuilder([&catalog, beforeBuild = std::move(beforeBuild)](Engine& e, int index) {
        if (beforeBuild) beforeBuild(index);
        return catalog.build(e, index);
    });
    engine.loadNow(0);
    if (scene != 0) {
        // A frame of zero length runs scene 0 once without moving game time, so the asked-for
        // scene still starts at 0 s.
        engine.frame(0);
        engine.loadNow(scene);
    }
}

namespace {

std::string readFile(const std::string& path) {
    try {
        return readLocalFile(path, caps::kInputScript);
    } catch (const AssetError& e) {
        throw InputScriptError(e.what());
    }
}

// Feeds scripted events to the engine's pointer on the frame they are due.
class ScriptPlayer {
  public:
    ScriptPlayer(Engine& engine, std::vector<InputEvent> events, std::string file)
        : engine_(engine), events_(std::move(events)), file_(std::move(file)) {}

    // Before the frame whose game time will be `upcoming`.
    void feed(double upcoming) {
        Pointer& pointer = engine_.pointer();
        // A tap's release waits for the next call, so one frame runs with the touch down. It goes
        // ahead of newly due events, so that a press due now comes after the old touch has ended.
        if (releaseNext_) {
            pointer.up();
            releaseNext_ = false;
        }
        // Relies on events being in time order, as it stops at the first one not yet due. At 4
        // fps, the call before the frame from 0.25 to 0.50 s feeds events at 0.30 and at 0.50.
        while (next_ < events_.size() && events_[next_].time <= upcoming + 1e-9) {
            const InputEvent& e = events_[next_++];
            switch (e.kind) {
                case InputEvent::Kind::Press:
                    pointer.down(screen({e.point.x, e.point.y, 0}));
                    break;
                case InputEvent::Kind::Move:
                    pointer.move(screen({e.point.x, e.point.y, 0}));
                    break;
                case InputEvent::Kind::Release:
                    pointer.up();
                    break;
                case InputEvent::Kind::PressOn:
                    pointer.down(screen(at(e) + Vec3{e.point.x, e.point.y, 0}));
                    break;
                case InputEvent::Kind::MoveOn:
                    pointer.move(screen(at(e) + Vec3{e.point.x, e.point.y, 0}));
                    break;
                case InputEvent::Kind::Tap:
                    pointer.down(screen(at(e)));
                    releaseNext_ = true;
                    break;
            }
        }
    }

  private:
    Vec2 screen(Vec3 world) const { return engine_.camera().worldToScreen(world); }
    // The target is looked up when its event is due, not when the script is parsed, so a moving
    // object is touched where it is at that moment. A missing one ends the run.
    Vec3 at(const InputEvent& e) const {
        GameObject* obj = engine_.scene().tryFind(e.target);
        if (!obj)
            throw InputScriptError(file_ + ":" + std::to_string(e.line) + ": no object named " +
                                   e.target + " at " + std::to_string(engine_.time()) + " s");
        return obj->transform().position();
    }

    Engine& engine_;
    std::vector<InputEvent> events_;
    std::string file_;
    std::size_t next_ = 0;
    bool releaseNext_ = false;
};

}  // namespace

int runHeadless(const RunOptions& options, std::ostream& out, std::ostream& err) {
    std::vector<InputEvent> events;
    // Declared before the engine and so destroyed after it, because the trace sink keeps a pointer
    // to this stream.
    std::ofstream traceFile;
    try {
        if (options.fps <= 0 || options.fps > 1000)
            throw InputScriptError("--fps must lie in 1..1000");
        if (options.inputText)
            events = parseInputScript(*options.inputText, options.inputFile);
        else if (!options.inputFile.empty())
            events = parseInputScript(readFile(options.inputFile), options.inputFile);
        // Refuses an event past options.seconds instead of leaving it unplayed; an observer's
        // later end does not raise the limit. With 2 s, an event at 2.00 passes and one at 2.01
        // does not.
        for (const InputEvent& e : events)
            if (e.time > options.seconds + 1e-9) {
                std::ostringstream m;
                m << options.inputFile << ":" << e.line << ": the time " << e.time
                  << " s lies after the end of the run (" << options.seconds << " s)";
                throw InputScriptError(m.str());
            }
    } catch (const InputScriptError& e) {
        err << e.what() << "\n";
        return 2;
    }

    // Must also outlive the engine, whose scene builder refers to the catalog in here.
    GameData data;
    try {
        data = prepareRun(options.data, options.settingsFile, options.presets, options.scene);
    } catch (const RunError& e) {
        err << e.what() << "\n";
        return 2;
    }
    const Settings& settings = data.settings;
    const SceneCatalog& catalog = data.catalog;

    Engine engine;
    engine.settings() = settings;
    std::ostream* trace = nullptr;
    if (options.traceFile == "-") {
        trace = &out;
    } else if (!options.traceFile.empty()) {
        // Opening empties an existing file. The script and data checks come earlier, so a run they
        // refuse leaves an old trace as it was.
        traceFile.open(options.traceFile);
        if (!traceFile) {
            err << options.traceFile << ": cannot be written\n";
            return 2;
        }
        trace = &traceFile;
    }
    std::optional<Monkey> monkey;
    if (options.monkey) monkey.emplace(engine, *options.monkey, options.scene);
    if (trace || monkey)
        engine.trace().sink = [trace, &monkey](const std::string& line) {
            if (trace) *trace << line << "\n";
            if (monkey) monkey->observe(line);
        };

    ScriptPlayer player(engine, std::move(events), options.inputFile);
    std::optional<Autoplayer> autoplayer;
    if (options.autoplay) autoplayer.emplace(engine);
    const float dt = 1.0f / static_cast<float>(options.fps);
    RunObserver* observer = options.observer;
    const double until = std::max(options.seconds, observer ? observer->lastTime() : 0.0);
    try {
        if (observer) observer->beforeBoot(engine, catalog);
        bootScene(engine, catalog, options.scene);
        if (observer) observer->frameDone(engine);
        int cardFrames = 0;
        // Half a frame of slack keeps rounding from adding a frame. At 4 fps for 1 s, frames start
        // at 0, 0.25, 0.50 and 0.75; at 1.00 the test 1.125 < 1 fails.
        while (engine.time() + dt / 2 < until && !stopSignal()) {
            if (engine.overlay().up()) {
                // Game time stands still under the card; it closes itself after a while.
                if (++cardFrames >= settings.headlessCardFrames) {
                    engine.overlay().close();
                    cardFrames = 0;
                }
                continue;
            }
            if (autoplayer) autoplayer->feed();
            if (monkey) monkey->feed();
            player.feed(engine.time() + dt);
            engine.frame(dt);
            noteGameTime(engine.time());
            if (observer) observer->frameDone(engine);
        }
        // Makes the watchdog stand down; otherwise it could exit the process while the trace and
        // message are still being written.
        if (stopSignal()) stopTaken();
    } catch (const InputScriptError& e) {
        err << e.what() << "\n";
        return 2;
    } catch (const RunError& e) {
        err << e.what() << "\n";
        return 2;
    }
    if (trace) trace->flush();
    // Comes before the checks below, so a stopped run exits with the signal's code even if
    // failures were recorded.
    if (const int signal = stopSignal()) {
        err << stopMessage(signal, engine.time()) << "\n";
        return stopExitCode(signal);
    }
    if (monkey && !monkey->broken().empty()) {
        err << "monkey " << *options.monkey << ": " << monkey->broken() << "\n";
        return 1;
    }
    // A bug or a load of a missing scene is a failed run, though the game went on.
    if (const auto& failures = engine.failures(); !failures.empty()) {
        err << "the run failed: " << failures.front();
        if (failures.size() > 1) err << " (and " << failures.size() - 1 << " more)";
        err << "\n";
        return 1;
    }
    return 0;
}

}  // namespace tw
