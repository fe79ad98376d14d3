/*
 * Compares loaded scenes with what the registered behaviours, the buttons and the game code expect
 * of them, and returns the mismatches as texts. checkScenes runs checkScene over the whole
 * catalog, and a scene's problems are gathered instead of stopping at the first. missingSceneFiles
 * looks the other way, from the game's scene table to the catalog. The behaviour registry and
 * GameInfo must be filled beforehand, since an unregistered behaviour or scene is passed over
 * without a message.
 */
#include <tw/scene_check.hpp>

#include <cstdio>
#include <map>
#include <set>

#include <tw/behaviour.hpp>
#include <tw/game_info.hpp>

namespace tw {

namespace {

// The named objects a behaviour type looks up, with those of the behaviours it adds.
void collectNeeds(const std::string& type, std::set<std::string>& seen,
                  std::vector<std::string>& needs) {
    // A type already seen ends the recursion, so two behaviours that add each other cannot loop
    // forever.
    if (!seen.insert(type).second) return;
    const BehaviourType* t = BehaviourRegistry::instance().find(type);
    if (!t) return;  // the loader has already refused unknown behaviours
    needs.insert(needs.end(), t->needs.begin(), t->needs.end());
    for (const std::string& added : t->adds) collectNeeds(added, seen, needs);
}

}  // namespace

std::vector<std::string> checkScene(int index, const SceneData& scene) {
    std::vector<std::string> problems;
    auto problem = [&](const std::string& text) { problems.push_back(scene.file + ": " + text); };

    std::map<std::string, const ObjectData*> byName;
    // emplace keeps the first object of a name, so later checks look at that one when there are
    // two.
    for (const ObjectData& o : scene.objects)
        if (!byName.emplace(o.name, &o).second) problem("two objects are named \"" + o.name + "\"");

    for (const ObjectData& o : scene.objects) {
        for (const BehaviourData& b : o.behaviours) {
            std::set<std::string> seen;
            std::vector<std::string> needs;
            collectNeeds(b.type, seen, needs);
            // A name needed by several of the collected types is reported once per behaviour.
            std::set<std::string> told;
            for (const std::string& name : needs)
                if (!byName.count(name) && told.insert(name).second)
                    problem("behaviour " + b.type + " on \"" + o.name +
                            "\" looks up an object named \"" + name + "\", which the scene lacks");
            if (const BehaviourType* t = BehaviourRegistry::instance().find(b.type))
                for (const std::string& path : t->paths)
                    if (!scene.paths.count(path))
                        problem("behaviour " + b.type + " on \"" + o.name +
                                "\" follows a tween path named \"" + path +
                                "\", which the scene lacks");
        }
        if (o.button) {
            const std::string& targetName =
                o.button->targetObject.empty() ? o.name : o.button->targetObject;
            auto it = byName.find(targetName);
            const std::string where = "object \"" + o.name + "\": \"button\": ";
            if (it == byName.end()) {
                problem(where + "field \"target\": no object named \"" + targetName + "\"");
                // Only the check of the target's behaviours is skipped; the loop goes on with the
                // next object.
                continue;
            }
            bool carries = false;
            for (const BehaviourData& b : it->second->behaviours)
                carries = carries || b.type == o.button->behaviour;
            if (!carries)
                problem(where + "field \"behaviour\": \"" + targetName + "\" carries no " +
                        o.button->behaviour + ", so the button would do nothing");
        }
    }

    // The range covers the needs registered under this index and is empty when there are none.
    const auto [from, to] = GameInfo::instance().sceneNeeds().equal_range(index);
    for (auto it = from; it != to; ++it)
        for (const std::string& name : it->second.names)
            if (!byName.count(name))
                problem(it->second.who + " need an object named \"" + name +
                        "\", which the scene lacks");
    return problems;
}

std::vector<std::string> checkScenes(const SceneCatalog& catalog) {
    std::vector<std::string> problems;
    for (const auto& [index, scene] : catalog.scenes()) {
        auto more = checkScene(index, scene);
        problems.insert(problems.end(), more.begin(), more.end());
    }
    return problems;
}

std::vector<std::string> missingSceneFiles(const SceneCatalog& catalog) {
    std::vector<std::string> missing;
    std::set<int> told;
    auto need = [&](int index, const std::string& why) {
        // An index is reported once, with the reason that came first.
        if (catalog.find(index) || !told.insert(index).second) return;
        // The number has at least two digits, as in 07 for index 7; the longest int takes 11
        // characters and the end mark, so 16 is enough.
        char file[16];
        std::snprintf(file, sizeof file, "%02d", index);
        missing.push_back("scene index " + std::to_string(index) + why +
                          " has no scene file (scenes/" + file + "_*.json)");
    };
    const auto& table = GameInfo::instance().scenes();
    // The table's own entries go first, so a missing scene listed there is reported by its name
    // and not as another's successor.
    for (const auto& entry : table) need(entry.first, " (" + entry.second.name + ")");
    for (const auto& entry : table)
        for (int next : entry.second.next)
            need(next, ", which scene " + std::to_string(entry.first) + " loads,");
    return missing;
}

}  // namespace tw
