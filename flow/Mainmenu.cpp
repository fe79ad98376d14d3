/*
 * Runs the menu's opening as one timed sequence and answers its two buttons, which are reached by
 * the names registered here. A tween only starts a movement and returns, so the waits in
 * truckcomes set the pace and have to be kept in step with the tween times.
 */
#include "flow/Mainmenu.hpp"

#include <tw/autoplay.hpp>
#include "behaviours/button_effects.hpp"
#include "chain/scene_table.hpp"
#include "flow/press_sound.hpp"
#include "flow/store_link.hpp"

using tw::Ease;

namespace {
const bool mainmenuRegistered = tw::registerBehaviour<Mainmenu>(
    {{"play", &Mainmenu::play}, {"ratebtnaction", &Mainmenu::ratebtnaction}});

using A = tw::Autoplayer;
// The button is enabled a wait of 0.1 before its collider gets its size; the pause of 0.3 puts the
// tap after both.
const bool mainmenuPlayed = tw::registerAutoplay(
    scenes::menu, {A::waitUntilEnabled("playbtn"), A::waitFor(0.3), A::tap("playbtn")});
}  // namespace

void Mainmenu::play() {
    loadNext();
    playPressSound(*this);
}

void Mainmenu::ratebtnaction() {
    openStoreLink(*this);
    playPressSound(*this);
}

tw::Sequence Mainmenu::truckcomes() {
    // Scales the doors in x only: 0 opens them and 1 closes them. The 2 seconds match the wait
    // after each call.
    auto doors = [this](float x) {
        tweens().scaleTo(find("door1"), {{"x", x}, {"time", 2.0f}, {"easetype", Ease::linear}});
        tweens().scaleTo(find("door2"), {{"x", x}, {"time", 2.0f}, {"easetype", Ease::linear}});
    };
    find("dooropen").audio().play();
    doors(0);
    co_await wait(2);

    find("trucksound").audio().play();
    tweens().moveTo(find("truck"), {{"x", -7.16f}, {"time", 5.0f}, {"easetype", Ease::linear}});
    co_await wait(5);

    find("trucksound").audio().stop();
    find("dooropen").audio().play();
    doors(1);
    co_await wait(2);

    tweens().moveTo(find("menu"),
                    {{"y", 1.19f}, {"time", 1.0f}, {"easetype", Ease::easeOutBounce}});
    const tw::TweenTable grow{{"x", 1.0f}, {"y", 1.0f}, {"time", 1.0f}, {"easetype", Ease::linear}};
    tweens().scaleTo(find("playbtn"), grow);
    tweens().scaleTo(find("ratebtn"), grow);
    // Shorter than the 1 second growth, so the sound starts while the buttons still grow. With the
    // next wait 1.3 seconds pass, and ButtonEffect is added once the growth is over.
    co_await wait(0.8f);

    find("btnappear").audio().play();
    co_await wait(0.5f);

    find("playbtn").add<ButtonEffect>();
    find("ratebtn").add<ButtonEffect>();
    find("playbtn").button().setEnabled(true);
    find("ratebtn").button().setEnabled(true);
    co_await wait(0.1f);

    find("playbtn").collider().size = {1, 1};
    find("ratebtn").collider().size = {1, 1};
}
