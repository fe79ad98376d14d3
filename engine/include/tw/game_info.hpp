#pragma once
// What the game's own files tell the engine and the front ends about the game, registered when
// the program starts (as behaviours are): the scene table, the run-state presets that a run may
// be started with, the state that lives for a whole run, and the named objects that a scene
// must hold beyond its behaviours' own needs. The front ends and the tools read only this, so
// they know no game names.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tw {

struct SceneEntry {
    int index = 0;
    std::string name;       // what the scene is, for people: "dust wiping"
    std::vector<int> next;  // the scene indices it may load, in the order a player meets them
    bool inChain = true;    // false for a scene that only a developer's --scene reaches
    // Game seconds into the scene at which the built-in player is at work in it: the moment
    // the contact sheet (tools/contact_sheet.sh) shows it at.
    double showcaseAt = 0;
};

class GameInfo {
  public:
    static GameInfo& instance();

    // --- the scene table ---
    void addScene(SceneEntry entry);
    const SceneEntry* scene(int index) const;
    const std::map<int, SceneEntry>& scenes() const { return scenes_; }
    // The scene most likely to follow `index` (the first of its next ones), if any.
    std::optional<int> likelyNext(int index) const;

    // --- run-state presets (--truck red, say) ---
    // Each one is a command-line option of both front ends, `--<name> <values>`, listed in
    // their --help with its help text. `apply` stores the value, or returns a message saying
    // what values it takes.
    using Preset = std::function<std::optional<std::string>(const std::string& value)>;
    struct PresetInfo {
        std::string name;    // "truck"
        std::string values;  // for the help: "pink|red|green"
        std::string help;    // what it does, for the help
        Preset apply;
    };
    void addPreset(PresetInfo preset);
    const std::map<std::string, PresetInfo>& presets() const { return presets_; }
    // A message when the preset is unknown or the value is refused.
    std::optional<std::string> applyPreset(const std::string& name, const std::string& value) const;

    // --- state that outlives every scene load of a run (class-wide fields) ---
    // `reset` puts it back to its value when the program starts. A run starts from there even
    // in a process that ran the game before: on Android SDL's activity keeps the process and
    // calls SDL_main again, and tests run the game many times in one process.
    void addRunState(std::function<void()> reset);
    // Before anything of a run is applied (its presets first): every reset, in order.
    void startRun() const;

    // --- named objects a scene must hold for a reason other than its own behaviours ---
    struct ExtraNeeds {
        std::string who;  // what looks them up, for the check's message
        std::vector<std::string> names;
    };
    void addSceneNeeds(int index, ExtraNeeds needs);
    const std::multimap<int, ExtraNeeds>& sceneNeeds() const { return sceneNeeds_; }

  private:
    std::map<int, SceneEntry> scenes_;
    std::map<std::string, PresetInfo> presets_;
    std::multimap<int, ExtraNeeds> sceneNeeds_;
    std::vector<std::function<void()>> runState_;
};

// For a file's registration expression: GameInfo::addRunState, then true.
inline bool registerRunState(std::function<void()> reset) {
    GameInfo::instance().addRunState(std::move(reset));
    return true;
}

}  // namespace tw
