// A device that drops its GL context while the game is away (SDL_RENDER_DEVICE_RESET on
// Android), or a renderer made again, takes every texture along: each is made again from its
// picture, and the next frame has exactly the pixels of the last one.
#include <cstring>
#include <vector>

#include <tw/engine.hpp>
#include <tw/scene_loader.hpp>
#include "platform/archive/game_data.hpp"
#include "platform/headless/headless_runner.hpp"
#include "platform/sdl/draw/scene_renderer.hpp"
#include "platform/sdl/overlay/turn_phone.hpp"
#include "sdl_test_support.hpp"

namespace tw::test {
namespace {

constexpr int kLostW = 480, kLostH = 270;

class LostTextures : public OffscreenSdl {
  protected:
    LostTextures() { engine.camera().screen = {kLostW, kLostH}; }
    // The frame drawn on a black surface, as bytes.
    std::vector<Uint8> frame() {
        SDL_FillRect(target.surface, nullptr, 0);
        view.draw(engine, nullptr);
        SDL_RenderPresent(target.renderer);
        const auto* pixels = static_cast<const Uint8*>(target.surface->pixels);
        return {pixels, pixels + static_cast<std::size_t>(target.surface->pitch) * kLostH};
    }
    sdl::OffscreenTarget target{kLostW, kLostH};
    std::shared_ptr<const AssetSource> data = openGameData(TW_GAME_DATA);
    sdl::SceneRenderer view{target.renderer, data};
    SceneCatalog catalog = loadCatalog(*data);
    Engine engine;
};

// The menu with its title's words and its buttons in (pictures, a cut background, text), and
// the end scene with the native ad's card.
TEST_F(LostTextures, EveryRasterIsMadeAgainAndTheNextFrameIsTheSame) {
    for (int scene : {0, 13}) {
        SCOPED_TRACE(scene);
        bootScene(engine, catalog, scene);
        for (int i = 0; i < 600; ++i) engine.frame(1.0f / 60);
        const std::vector<Uint8> before = frame();
        const auto held = view.rasters().keys();
        ASSERT_FALSE(held.empty());
        const int made = view.rasters().rasterizations();

        view.texturesLost();  // the same renderer, its textures gone
        EXPECT_EQ(view.rasters().keys(), held);
        EXPECT_EQ(view.rasters().rasterizations(), made + static_cast<int>(held.size()));
        EXPECT_TRUE(frame() == before) << "the frame after the reset differs";

        // The renderer made again: the old one took its textures along, none of which is
        // touched again (the sanitizers would say so).
        SDL_DestroyRenderer(target.renderer);
        target.renderer = SDL_CreateSoftwareRenderer(target.surface);
        ASSERT_TRUE(target.renderer);
        view.texturesLost(target.renderer);
        EXPECT_EQ(view.rasters().keys(), held);
        EXPECT_TRUE(frame() == before) << "the frame on the new renderer differs";
    }
}

TEST_F(LostTextures, TheTurnPictureIsMadeAgainOnTheNewRenderer) {
    sdl::TurnPhone turn(data);
    const Vec2 upright{kLostH, kLostW};
    sdl::OffscreenTarget tall{kLostH, kLostW};
    auto drawn = [&] {
        SDL_FillRect(tall.surface, nullptr, 0);
        turn.draw(tall.renderer, upright);
        SDL_RenderPresent(tall.renderer);
        const auto* pixels = static_cast<const Uint8*>(tall.surface->pixels);
        return std::vector<Uint8>(pixels,
                                  pixels + static_cast<std::size_t>(tall.surface->pitch) * kLostW);
    };
    const std::vector<Uint8> before = drawn();
    turn.texturesLost();
    EXPECT_TRUE(drawn() == before);
    SDL_DestroyRenderer(tall.renderer);
    tall.renderer = SDL_CreateSoftwareRenderer(tall.surface);
    turn.texturesLost(/*rendererGone=*/true);
    EXPECT_TRUE(drawn() == before);
}

}  // namespace
}  // namespace tw::test
