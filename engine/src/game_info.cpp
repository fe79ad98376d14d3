/*
 * Keeps one registry for the whole process: scenes by index, presets by name, and the resets that
 * bring run state back to its start. Registration fills it, and later lookups answer an unknown
 * scene with null or nullopt.
 */
#include <tw/game_info.hpp>

namespace tw {

GameInfo& GameInfo::instance() {
    static GameInfo info;
    return info;
}

// A second entry with the same index replaces the first.
void GameInfo::addScene(SceneEntry entry) {
    const int index = entry.index;
    scenes_[index] = std::move(entry);
}

const SceneEntry* GameInfo::scene(int index) const {
    auto it = scenes_.find(index);
    return it == scenes_.end() ? nullptr : &it->second;
}

std::optional<int> GameInfo::likelyNext(int index) const {
    const SceneEntry* entry = scene(index);
    if (!entry || entry->next.empty()) return std::nullopt;
    return entry->next.front();
}

void GameInfo::addPreset(PresetInfo preset) {
    const std::string name = preset.name;
    presets_[name] = std::move(preset);
}

// An unknown name comes back as an error text, not an exception; otherwise the answer is whatever
// the preset's own function returns.
std::optional<std::string> GameInfo::applyPreset(const std::string& name,
                                                 const std::string& value) const {
    auto it = presets_.find(name);
    if (it == presets_.end()) return "the game has no run-state preset " + name;
    return it->second.apply(value);
}

void GameInfo::addRunState(std::function<void()> reset) {
    runState_.push_back(std::move(reset));
}

// Resets run in the order they were added.
void GameInfo::startRun() const {
    for (const auto& reset : runState_) reset();
}

void GameInfo::addSceneNeeds(int index, ExtraNeeds needs) {
    sceneNeeds_.emplace(index, std::move(needs));
}

}  // namespace tw
