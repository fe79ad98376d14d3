// The demo scene (fixtures/demo_scene.json) loads against the game's real art and its wheels turn.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <tw/engine.hpp>
#include <tw/scene_loader.hpp>
#include "platform/sdl/draw/sprite_placement.hpp"

namespace tw::test {
namespace {

TEST(DemoScene, LoadsAndItsWheelsTurnTheWayTheirTruckFaces) {
    const std::filesystem::path data = TW_GAME_DATA;
    std::ifstream in(std::filesystem::path(TW_TEST_FIXTURES) / "demo_scene.json");
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    const SceneData scene =
        parseScene(text.str(), "demo_scene.json", AssetIndex::scan(data / "assets"));
    Engine engine;
    instantiateScene(engine, scene);
    for (int i = 0; i < 31; ++i) engine.frame(1.0f / 60);  // a third of a 1.5 s lap
    const Transform& plain = engine.scene().find("truck_rear_wheel").transform();
    const Transform& mirrored = engine.scene().find("mirrored_front_wheel").transform();
    EXPECT_NEAR(plain.localEulerAngles().z, -120, 1);
    EXPECT_NEAR(mirrored.localEulerAngles().z, -120, 1);
    // On screen the first turns clockwise, the one under the mirrored truck anticlockwise.
    EXPECT_NEAR(sdl::place(plain, {1, 1}, engine.camera()).angle, 120, 1);
    EXPECT_NEAR(sdl::place(mirrored, {1, 1}, engine.camera()).angle, -120, 1);
}

}  // namespace
}  // namespace tw::test
