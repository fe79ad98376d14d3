// Leaving the game holds game time still; coming back lets it run on.
#include <gtest/gtest.h>

#include <tw/engine.hpp>

#include "platform/sdl/window/lifecycle.hpp"

namespace tw::test {
namespace {

// Sends window and app events to the lifecycle and measures how far the engine's clock moves over
// the next ten frames: about 1.0 when time runs, exactly 0 when it is held. Events pile up on one
// lifecycle and engine within a test, so each expectation depends on those before it. The card and
// the upright screen hold time as well, alongside the reasons that events bring.
SDL_Event window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event app(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

class Lifecycle : public ::testing::Test {
  protected:
    // Game time gained over ten frames after the event.
    double after(const SDL_Event& e) {
        life.handle(e, engine, nullptr);
        // Read after the event is handled, so that only the ten frames count.
        const double before = engine.time();
        for (int i = 0; i < 10; ++i) engine.frame(0.1f);
        return engine.time() - before;
    }
    Engine engine;
    sdl::Lifecycle life;
};

TEST_F(Lifecycle, FocusLossStopsGameTimeUntilFocusComesBack) {
    EXPECT_NEAR(after(window(SDL_WINDOWEVENT_SHOWN)), 1.0, 1e-5);
    EXPECT_EQ(after(window(SDL_WINDOWEVENT_FOCUS_LOST)), 0.0);
    EXPECT_TRUE(life.away());
    EXPECT_NEAR(after(window(SDL_WINDOWEVENT_FOCUS_GAINED)), 1.0, 1e-5);
}

TEST_F(Lifecycle, TheDemoPlaysOnWithoutTheFocusButHoldsWhenMinimised) {
    // Replaced before the first event, since a new lifecycle would forget any reason to be away
    // already noted.
    life = sdl::Lifecycle(/*followFocus=*/false);
    EXPECT_NEAR(after(window(SDL_WINDOWEVENT_FOCUS_LOST)), 1.0, 1e-5);
    EXPECT_FALSE(life.away());
    EXPECT_EQ(after(window(SDL_WINDOWEVENT_MINIMIZED)), 0.0);
    EXPECT_EQ(after(app(SDL_APP_WILLENTERBACKGROUND)), 0.0);
    EXPECT_EQ(after(window(SDL_WINDOWEVENT_RESTORED)), 0.0);  // still in the background
    EXPECT_NEAR(after(app(SDL_APP_DIDENTERFOREGROUND)), 1.0, 1e-5);
}

// The reasons end one at a time, and the clock stays at 0 until the last of the three is gone.
TEST_F(Lifecycle, EveryReasonToBeAwayMustEndBeforeTimeRunsAgain) {
    EXPECT_EQ(after(window(SDL_WINDOWEVENT_MINIMIZED)), 0.0);
    EXPECT_EQ(after(window(SDL_WINDOWEVENT_FOCUS_LOST)), 0.0);
    EXPECT_EQ(after(app(SDL_APP_WILLENTERBACKGROUND)), 0.0);
    EXPECT_EQ(after(window(SDL_WINDOWEVENT_FOCUS_GAINED)), 0.0);  // still minimised
    EXPECT_EQ(after(window(SDL_WINDOWEVENT_RESTORED)), 0.0);      // still in the background
    EXPECT_NEAR(after(app(SDL_APP_DIDENTERFOREGROUND)), 1.0, 1e-5);
}

TEST_F(Lifecycle, ACardOverTheGameStillHoldsTimeAfterTheGameComesBack) {
    after(window(SDL_WINDOWEVENT_FOCUS_LOST));
    ASSERT_TRUE(engine.overlay().show({"Test ad", "", 3, {}}));
    // The focus is back, but the open card now holds time by itself until it is closed.
    EXPECT_EQ(after(window(SDL_WINDOWEVENT_FOCUS_GAINED)), 0.0);
    engine.overlay().close();
    EXPECT_NEAR(after(window(SDL_WINDOWEVENT_EXPOSED)), 1.0, 1e-5);
}

// The result is true only when the call itself stops time or sets it going: a repeated upright
// size gives false, and so does turning back while the focus is still lost.
TEST_F(Lifecycle, HeldUprightTheGameHoldsStillUntilTurnedBack) {
    EXPECT_TRUE(life.screenUpright(true, engine, nullptr));
    EXPECT_FALSE(life.screenUpright(true, engine, nullptr));  // a second upright size: no change
    EXPECT_EQ(after(window(SDL_WINDOWEVENT_SHOWN)), 0.0);
    EXPECT_EQ(after(window(SDL_WINDOWEVENT_FOCUS_LOST)), 0.0);
    EXPECT_FALSE(life.screenUpright(false, engine, nullptr));  // still unfocused
    EXPECT_NEAR(after(window(SDL_WINDOWEVENT_FOCUS_GAINED)), 1.0, 1e-5);
    life.screenUpright(true, engine, nullptr);
    EXPECT_EQ(after(window(SDL_WINDOWEVENT_EXPOSED)), 0.0);
    EXPECT_TRUE(life.screenUpright(false, engine, nullptr));
    // The exposed event ends no hold; it is sent just to have ten frames measured.
    EXPECT_NEAR(after(window(SDL_WINDOWEVENT_EXPOSED)), 1.0, 1e-5);
}

}  // namespace
}  // namespace tw::test
