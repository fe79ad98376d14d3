#include "behaviours/drag_support.hpp"

#include <map>
#include <vector>

#include <tw/game_info.hpp>
#include "chain/scene_table.hpp"

namespace drag {

namespace {

struct IndicatorRule {
    std::vector<const char*> names;
    const char* onlyFor = nullptr;  // the held object's name, when the rule applies to one tool
};

// Scene index -> the indicators that point at the held tool's targets.
const std::map<int, IndicatorRule>& indicatorTable() {
    static const std::map<int, IndicatorRule> table = {
        {scenes::dustWiping, {{"dustind"}}},
        {scenes::tireWashing, {{"tire1ind", "tire2ind"}}},
        {scenes::clothCleaning, {{"tire1ind", "tire2ind"}}},
        {scenes::crackDrilling, {{"rightcrackind", "leftcrackind"}}},
        {scenes::mirrorRemoval, {{"mirrorind"}}},
        {scenes::mirrorFitting, {{"mirrorind"}}},
        {scenes::batteryCharging, {{"chargeind"}, "charger"}},
        {scenes::batteryLid, {{"mfind"}}},
        {scenes::tireInflation, {{"tire1ind", "tire2ind"}}},
    };
    return table;
}

// Each scene of the table must hold its indicators; the scene check holds it to that.
const bool declared = [] {
    for (const auto& [scene, rule] : indicatorTable())
        tw::GameInfo::instance().addSceneNeeds(
            scene, {"the drag indicators", {rule.names.begin(), rule.names.end()}});
    return true;
}();

}  // namespace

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
