#pragma once
// The scene contract: what the game's code expects of its scene files, beyond what the loader
// can tell from one file. For each file: every named object that a behaviour of the file looks
// up (and the behaviours it adds at run time), or that the game registered for that scene
// index, is there; no two objects share a name; every button's target carries the behaviour
// whose method it calls.
//
// The game itself keeps its rule at run time (a missing object ends only the step that looks it
// up); this check is for whoever writes a scene, run by the tests and by --check-scenes.
#include <string>
#include <vector>

#include <tw/scene_loader.hpp>

namespace tw {

// One line per problem, each naming the file; empty when every scene keeps the contract.
std::vector<std::string> checkScene(int index, const SceneData& scene);
std::vector<std::string> checkScenes(const SceneCatalog& catalog);
// One line for each index that the scene table names or lets a scene load and that has no
// scene file: a chain with a hole in it would leave the player on a blank screen.
std::vector<std::string> missingSceneFiles(const SceneCatalog& catalog);

}  // namespace tw
