// The built-in player on the real game: from a cold start along the chain of the scene table,
// and from each stage it plays to the scene that follows.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/game_info.hpp"
#include "flow/scene_table.hpp"
#include "platform/headless/headless_runner.hpp"

namespace tw::test {
namespace {

struct Played {
    int code;
    std::vector<int> scenes;
    std::string err;
};

Played play(int start, double seconds) {
    RunOptions o;
    o.scene = start;
    o.seconds = seconds;
    o.traceFile = "-";
    o.autoplay = true;
    o.dataDir = TW_GAME_DATA;
    std::ostringstream out, err;
    Played played{runHeadless(o, out, err), {}, err.str()};
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) {
        const auto space = line.find(' ');
        if (line.compare(space + 1, 6, "scene ") == 0)
            played.scenes.push_back(std::stoi(line.substr(space + 7)));
    }
    return played;
}

// The chain as the table gives it, from the menu to the end scene and on by replay, cut after
// the first scene that has no file yet.
std::vector<int> chainFromColdStart(const SceneCatalog& catalog, std::size_t length) {
    std::vector<int> chain{0};
    while (chain.size() < length && catalog.find(chain.back())) {
        const SceneEntry* entry = GameInfo::instance().scene(chain.back());
        // The player replays from the end scene.
        chain.push_back(entry->index == scenes::end ? entry->next.back() : entry->next.front());
    }
    return chain;
}

TEST(Autoplay, PlaysFromAColdStartAlongTheChain) {
    const SceneCatalog catalog = loadCatalog(TW_GAME_DATA);
    const Played played = play(0, 400);
    const std::vector<int> chain = chainFromColdStart(catalog, played.scenes.size());
    EXPECT_EQ(played.scenes, chain);
    if (catalog.find(chain.back())) {
        EXPECT_EQ(played.code, 0) << played.err;
    } else {  // the chain runs into a scene still to be built: a failed run, and it says why
        EXPECT_EQ(played.code, 1);
        EXPECT_NE(played.err.find("no scene with index " + std::to_string(chain.back())),
                  std::string::npos)
            << played.err;
    }
}

TEST(Autoplay, EachStageReachesTheSceneAfterIt) {
    const SceneCatalog catalog = loadCatalog(TW_GAME_DATA);
    for (const auto& [index, entry] : GameInfo::instance().scenes()) {
        if (!catalog.find(index) || entry.next.empty() || !catalog.find(entry.next.front()))
            continue;
        SCOPED_TRACE(entry.name);
        const Played played = play(index, 120);
        // A run starts with scene 0's first frame, then the scene asked for.
        const std::size_t at = index == scenes::menu ? 0 : 1;
        ASSERT_GE(played.scenes.size(), at + 2);
        EXPECT_EQ(played.scenes[at], index);
        const int next = played.scenes[at + 1];
        EXPECT_TRUE(std::find(entry.next.begin(), entry.next.end(), next) != entry.next.end())
            << "went to " << next;
    }
}

}  // namespace
}  // namespace tw::test
