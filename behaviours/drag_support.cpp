#include "behaviours/drag_support.hpp"

#include <map>
#include <vector>

namespace drag {

namespace {

struct IndicatorRule {
    std::vector<const char*> names;
    const char* onlyFor = nullptr;  // the held object's name, when the rule applies to one tool
};

// Scene index -> the indicators that point at the held tool's targets.
const std::map<int, IndicatorRule>& indicatorTable() {
    static const std::map<int, IndicatorRule> table = {
        {2, {{"dustind"}}},
        {3, {{"tire1ind", "tire2ind"}}},
        {4, {{"tire1ind", "tire2ind"}}},
        {5, {{"rightcrackind", "leftcrackind"}}},
        {6, {{"mirrorind"}}},
        {7, {{"mirrorind"}}},
        {8, {{"chargeind"}, "charger"}},
        {9, {{"mfind"}}},
        {10, {{"tire1ind", "tire2ind"}}},
    };
    return table;
}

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
