// The built-in player on the real game: from a cold start along the chain of the scene table,
// round after round, and from each stage it plays to the scene that follows.
#include <gtest/gtest.h>

#include <sstream>
#include <tw/autoplay.hpp>
#include <tw/game_info.hpp>

#include "chain/scene_table.hpp"
#include "flow/gamamanger.hpp"
#include "headless_trace.hpp"
#include "stage_fixture.hpp"

namespace tw::test {
namespace {

struct Played {
    int code;
    std::vector<int> scenes;
    std::string err;
};

Played play(int start, double seconds, int fps = 60) {
    RunOptions o;
    o.scene = start;
    o.seconds = seconds;
    o.fps = fps;
    o.autoplay = true;
    const HeadlessTrace run = runHeadlessTrace(o);
    Played played{run.code, {}, run.err};
    for (const std::string& line : run.lines())
        if (const auto scene = sceneEntered(line)) played.scenes.push_back(*scene);
    return played;
}

// Game time enough for the player to go once round the chain of the table, and a little on.
double oneRound() {
    return 30.0 * static_cast<double>(GameInfo::instance().scenes().size());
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
    const Played played = play(0, oneRound());
    const std::vector<int> chain = chainFromColdStart(catalog, played.scenes.size());
    EXPECT_EQ(played.scenes, chain);
    // Once every stage is built, the run goes all the way round and on again.
    bool built = true;
    for (const auto& [index, entry] : GameInfo::instance().scenes())
        built = built && (!entry.inChain || catalog.find(index));
    if (built) {
        const auto end = std::find(played.scenes.begin(), played.scenes.end(), scenes::end);
        ASSERT_NE(end, played.scenes.end()) << "never reached the end scene";
        ASSERT_NE(end + 1, played.scenes.end()) << "stayed in the end scene";
        EXPECT_TRUE(end[1] == scenes::menu || end[1] == scenes::loading) << end[1];
    }
    if (catalog.find(chain.back())) {
        EXPECT_EQ(played.code, 0) << played.err;
    } else {  // the chain runs into a scene still to be built: a failed run, and it says why
        EXPECT_EQ(played.code, 1);
        EXPECT_NE(played.err.find("no scene with index " + std::to_string(chain.back())),
                  std::string::npos)
            << played.err;
    }
}

// Round after round from a cold start, the player paints the next colour in turn, and the end
// scene drives in the truck of the painting just done. Where the chain runs into a stage still
// to be built, the paint stage stands in for the rest of the way.
class AutoplayRounds : public StageFixture {
  protected:
    void TearDown() override {
        StageFixture::TearDown();
        gamamanger::truck.reset();
    }
};

TEST_F(AutoplayRounds, EachRoundPaintsTheNextColourAndTheEndSceneShowsIt) {
    boot(scenes::menu);
    Autoplayer player(engine);
    std::vector<std::string> painted, shown;
    std::vector<int> afterEnd;
    int last = engine.sceneIndex();
    double endSince = 0;
    while (shown.size() < 4 && engine.time() < 4000) {
        player.feed();
        frames(1);
        const int now = engine.sceneIndex();
        if (now != last) {
            if (last == scenes::end) afterEnd.push_back(now);
            if (now == scenes::end) {
                painted.push_back(gamamanger::gettruck().value_or("none"));
                endSince = engine.time();
            }
            if (!catalog.find(now)) engine.loadScene(scenes::paint);
            last = now;
        }
        // Once the truck has driven in, which one is it?
        if (now == scenes::end && shown.size() < painted.size() && engine.time() - endSince > 3.5) {
            std::string seen;
            for (const char* truck : {"pinktruck", "redtruck", "greentruck", "plaintruck"})
                if (obj(truck).sprite().rendererOn && std::abs(at(truck).x + 0.3f) < 0.01f)
                    seen += truck;
            shown.push_back(seen);
        }
    }
    ASSERT_EQ(shown.size(), 4u) << "the player stopped going round";
    const std::vector<std::string> turns{"pink", "red", "green"};
    const auto first = std::find(turns.begin(), turns.end(), painted.front());
    ASSERT_NE(first, turns.end()) << painted.front();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const std::string colour = turns[(first - turns.begin() + i) % turns.size()];
        EXPECT_EQ(painted[i], colour) << "round " << i;
        EXPECT_EQ(shown[i], colour + "truck") << "round " << i;
    }
    for (int next : afterEnd) EXPECT_TRUE(next == scenes::menu || next == scenes::loading) << next;
}

// In the window's demo by mouse or by touch, the player's hand reaches the game through the
// event queue, a frame later than straight to the pointer. Every recipe still plays the chain.
TEST_F(AutoplayRounds, EveryRecipePlaysWithTheHandAFrameLate) {
    boot(scenes::menu);
    Autoplayer player(engine);
    std::vector<std::pair<Autoplayer::Touch, Vec2>> queued;
    player.setHand([&](Autoplayer::Touch t, Vec2 s) { queued.emplace_back(t, s); });
    std::vector<int> played{engine.sceneIndex()};
    while (engine.time() < oneRound() && !(played.size() > 2 && played.back() == scenes::loading)) {
        // As the window's next frame takes its events, before the player looks.
        for (const auto& [touch, screen] : std::exchange(queued, {})) {
            if (touch == Autoplayer::Touch::Down) engine.pointer().down(screen);
            if (touch == Autoplayer::Touch::Move) engine.pointer().move(screen);
            if (touch == Autoplayer::Touch::Up) engine.pointer().up();
        }
        player.feed();
        frames(1);
        if (engine.sceneIndex() != played.back()) played.push_back(engine.sceneIndex());
    }
    // Once round the chain of the table, and on into the replay.
    std::size_t inChain = 0;
    for (const auto& [index, entry] : GameInfo::instance().scenes()) inChain += entry.inChain;
    EXPECT_EQ(played, chainFromColdStart(loadCatalog(TW_GAME_DATA), inChain + 1));
}

// A front end may take the player's hand through its own input: every press, stroke and release
// goes there, none to the engine's pointer, and the player still knows where its hand is.
TEST(Autoplay, AHandOfTheFrontEndGetsEveryActionInScreenPixels) {
    Engine engine;
    engine.camera().screen = {1280, 720};
    GameObject& can = engine.scene().create("can");
    can.transform().setPosition({1, 2, 0});
    Autoplayer player(engine);
    std::vector<std::pair<Autoplayer::Touch, Vec2>> got;
    player.setHand([&](Autoplayer::Touch t, Vec2 s) { got.emplace_back(t, s); });
    player.pressOn("can");
    player.moveTo({-1, 0, 0});
    const Vec3 held = player.pointerWorld();
    player.release();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].first, Autoplayer::Touch::Down);
    EXPECT_EQ(got[0].second, engine.camera().worldToScreen({1, 2, 0}));
    EXPECT_EQ(got[1].first, Autoplayer::Touch::Move);
    EXPECT_EQ(got[2].first, Autoplayer::Touch::Up);
    EXPECT_EQ(got[2].second, got[1].second);  // it comes up where it was
    EXPECT_NEAR(held.x, -1, 1e-4);
    EXPECT_NEAR(held.y, 0, 1e-4);
    engine.frame(1.0f / 60);
    EXPECT_FALSE(engine.pointer().held());
}

// At the display rates of phones and tablets too: the window steps the game once per refresh,
// so at 90, 120 or 144 Hz many frames pass without a physics step, and a recipe must wait for
// what the stage does, not for how the work looks.
class EachStage : public ::testing::TestWithParam<int> {};

TEST_P(EachStage, ReachesTheSceneAfterIt) {
    const int fps = GetParam();
    const SceneCatalog catalog = loadCatalog(TW_GAME_DATA);
    for (const auto& [index, entry] : GameInfo::instance().scenes()) {
        // A next scene still to be built counts as reached: the run says it loaded it.
        if (!catalog.find(index) || entry.next.empty()) continue;
        SCOPED_TRACE(entry.name);
        const Played played = play(index, fps == 60 ? 120 : 70, fps);
        // A run starts with scene 0's first frame, then the scene asked for.
        const std::size_t at = index == scenes::menu ? 0 : 1;
        ASSERT_GE(played.scenes.size(), at + 2);
        EXPECT_EQ(played.scenes[at], index);
        const int next = played.scenes[at + 1];
        EXPECT_TRUE(std::find(entry.next.begin(), entry.next.end(), next) != entry.next.end())
            << "went to " << next;
    }
}

INSTANTIATE_TEST_SUITE_P(Autoplay, EachStage, ::testing::Values(60, 30, 90, 120, 144),
                         [](const ::testing::TestParamInfo<int>& rate) {
                             return std::to_string(rate.param) + "fps";
                         });

}  // namespace
}  // namespace tw::test
