// Mouse and touch become one pointer: every press arrives once, and the recorded input replays.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <tw/camera.hpp>
#include "platform/headless/input_script.hpp"
#include "platform/sdl/window/input_recorder.hpp"
#include "platform/sdl/window/pointer_input.hpp"

namespace tw::test {
namespace {

// Feeds hand-made SDL mouse and finger events through one pointer translator and compares what
// comes out, written as short text lines, with an expected list. Each call of translate starts a
// fresh translator, but within a call the events share its state, so who holds the pointer depends
// on their order. The recorder test takes the other half of the path: pointer actions become
// script lines in world units, and the headless parser turns those lines back into timed events.
SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// Finger positions are fractions of the window, while the mouse helper takes window coordinates:
// 0.5, 0.5 comes out as 640 360 on the default 1280x720 output.
SDL_Event finger(Uint32 type, float x, float y, SDL_FingerID id = 1, SDL_TouchID touch = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// What the pointer receives, as "down x y" / "move x y" / "up".
std::vector<std::string> translate(const std::vector<SDL_Event>& events, Vec2 window = {640, 360},
                                   Vec2 output = {1280, 720}) {
    sdl::PointerInput input;
    std::vector<std::string> out;
    for (const SDL_Event& e : events) {
        const auto a = input.translate(e, window, output);
        // An event that yields no action leaves no line, so the expected lists also prove which
        // events were ignored.
        if (!a) continue;
        char line[48];
        // A release is written without its point, so these tests do not check where it happened.
        if (a->kind == sdl::PointerAction::Kind::Up)
            std::snprintf(line, sizeof line, "up");
        else
            std::snprintf(line, sizeof line, "%s %d %d",
                          a->kind == sdl::PointerAction::Kind::Down ? "down" : "move",
                          static_cast<int>(a->screen.x), static_cast<int>(a->screen.y));
        out.emplace_back(line);
    }
    return out;
}

using Lines = std::vector<std::string>;

// The mouse copies carry SDL_TOUCH_MOUSEID and scale to the same points as the finger, so one let
// through would show as a repeated line.
TEST(PointerInput, ATouchIsOnePressEvenWithTheMouseEventsSdlMakesFromIt) {
    EXPECT_EQ(translate({finger(SDL_FINGERDOWN, 0.5f, 0.5f),
                         mouse(SDL_MOUSEBUTTONDOWN, 320, 180, SDL_TOUCH_MOUSEID),
                         finger(SDL_FINGERMOTION, 0.25f, 0.5f),
                         mouse(SDL_MOUSEMOTION, 160, 180, SDL_TOUCH_MOUSEID),
                         finger(SDL_FINGERUP, 0.25f, 0.5f),
                         mouse(SDL_MOUSEBUTTONUP, 160, 180, SDL_TOUCH_MOUSEID)}),
              (Lines{"down 640 360", "move 320 360", "up"}));
}

// Motion before the press and after the release gives no line. The press at 100, 50 doubles to 200
// 100, as the output is twice the window's size.
TEST(PointerInput, AMouseClickIsOnePressEvenWithTheTouchEventsSdlMakesFromIt) {
    // Window coordinates scale to the renderer's pixels (a high-density screen).
    EXPECT_EQ(translate({mouse(SDL_MOUSEMOTION, 10, 10), mouse(SDL_MOUSEBUTTONDOWN, 100, 50),
                         finger(SDL_FINGERDOWN, 0.15f, 0.15f, 0, SDL_MOUSE_TOUCHID),
                         mouse(SDL_MOUSEMOTION, 110, 50),
                         finger(SDL_FINGERUP, 0.17f, 0.15f, 0, SDL_MOUSE_TOUCHID),
                         mouse(SDL_MOUSEBUTTONUP, 110, 50), mouse(SDL_MOUSEMOTION, 200, 50)}),
              (Lines{"down 200 100", "move 220 100", "up"}));
}

// The second finger's down, move and up all pass unseen while the first one holds, and so does the
// mouse press. Only the first finger's release frees the pointer; the second must then press anew,
// at 0.25 of 1280 and 720.
TEST(PointerInput, OnlyTheFirstFingerOrTheMouseHoldsThePointer) {
    EXPECT_EQ(
        translate({finger(SDL_FINGERDOWN, 0.5f, 0.5f, 1), finger(SDL_FINGERDOWN, 0.1f, 0.1f, 2),
                   finger(SDL_FINGERMOTION, 0.2f, 0.1f, 2), mouse(SDL_MOUSEBUTTONDOWN, 5, 5),
                   finger(SDL_FINGERUP, 0.2f, 0.1f, 2), finger(SDL_FINGERUP, 0.5f, 0.5f, 1),
                   finger(SDL_FINGERDOWN, 0.25f, 0.25f, 2)}),
        (Lines{"down 640 360", "up", "down 320 180"}));
}

TEST(InputRecorder, WritesLinesTheHeadlessRunnerReadsBackToTheSamePoints) {
    Camera camera;  // 1280x720
    const std::string script =
        sdl::inputLine({sdl::PointerAction::Kind::Down, {790, 408}}, 0.5, camera) + "\n" +
        sdl::inputLine({sdl::PointerAction::Kind::Move, {880, 408}}, 0.6, camera) + "\n" +
        sdl::inputLine({sdl::PointerAction::Kind::Up, {880, 408}}, 0.9, camera) + "\n";
    // The default camera shows 120 pixels to a world unit with y upwards: (790 - 640) / 120 = 1.25
    // and (360 - 408) / 120 = -0.4.
    EXPECT_EQ(script, "0.500 press 1.250 -0.400\n0.600 move 2.000 -0.400\n0.900 release\n");
    const auto events = parseInputScript(script, "recorded");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::Press);
    EXPECT_NEAR(camera.worldToScreen({events[1].point.x, events[1].point.y, 0}).x, 880, 0.01);
    EXPECT_DOUBLE_EQ(events[2].time, 0.9);
}

}  // namespace
}  // namespace tw::test
