// A scene file that loads is booted as a cold start does and played for two game seconds with
// the built-in player's touches: whatever it holds, the game must not crash.
#include <string>

#include <tw/autoplay.hpp>
#include <tw/engine.hpp>
#include <tw/scene_loader.hpp>
#include "fuzz_targets.hpp"
#include "platform/archive/game_data.hpp"
#include "platform/headless/headless_runner.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const tw::GameData game = tw::prepareRun(tw::openGameData(TW_GAME_DATA), "", {}, 0);
    const std::string text(reinterpret_cast<const char*>(data), size);
    tw::SceneCatalog catalog = game.catalog;
    try {
        catalog.add(5, tw::parseScene(text, "scenes/05_fuzz.json",
                                      tw::AssetIndex::scan(TW_GAME_DATA "/assets"),
                                      tw::includesFrom(TW_GAME_DATA "/scenes")));
    } catch (const tw::SceneFileError&) {
        return 0;
    }
    tw::Engine engine;
    engine.abortOnBug = false;  // a reported bug is a finding of its own, not a crash
    engine.settings() = game.settings;
    tw::bootScene(engine, catalog, 5);
    tw::Autoplayer player(engine);
    for (int frame = 0; frame < 120; ++frame) {
        if (engine.overlay().up()) engine.overlay().close();
        player.feed();
        engine.frame(1.0f / 60);
    }
    return 0;
}
