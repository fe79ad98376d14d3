#include "behaviours/drag_support.hpp"

#include <map>
#include <vector>

#include <tw/game_info.hpp>

namespace drag {

namespace {

struct IndicatorRule {
    std::vector<const char*> names;
    const char* onlyFor = nullptr;  // the held object's name, when the rule applies to one tool
};

// Scene index -> the indicators that point at the held tool's targets, as the stages declare
// them.
std::map<int, IndicatorRule>& indicatorTable() {
    static std::map<int, IndicatorRule> table;
    return table;
}

}  // namespace

bool addIndicators(int scene, std::vector<const char*> names, const char* onlyFor) {
    // Each scene must hold its indicators; the scene check holds it to that.
    tw::GameInfo::instance().addSceneNeeds(scene,
                                           {"the drag indicators", {names.begin(), names.end()}});
    indicatorTable()[scene] = {std::move(names), onlyFor};
    return true;
}

tw::Vec3 pointerWorld(const tw::Engine& engine, float depth) {
    const tw::Vec2 s = engine.pointer().screenPosition();
    return engine.camera().screenToWorld({s.x, s.y, depth});
}

void showIndicators(tw::Engine& engine, const std::string& heldName, bool on) {
    auto it = indicatorTable().find(engine.sceneIndex());
    if (it == indicatorTable().end()) return;
    const IndicatorRule& rule = it->second;
    if (rule.onlyFor && heldName != rule.onlyFor) return;
    for (const char* name : rule.names) engine.scene().find(name).sprite().rendererOn = on;
}

}  // namespace drag
