// The scene loader: any bytes are a scene file or a SceneFileError, never anything else.
#include <string>

#include <tw/scene_loader.hpp>
#include "fuzz_targets.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const tw::AssetIndex assets = tw::AssetIndex::scan(TW_GAME_DATA "/assets");
    static const tw::SceneIncludeReader includes = tw::includesFrom(TW_GAME_DATA "/scenes");
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        tw::parseScene(text, "scenes/05_fuzz.json", assets, includes);
    } catch (const tw::SceneFileError&) {
    }
    return 0;
}
