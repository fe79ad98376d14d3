/*
 * Plays the closing scene along two independent lines. start fills the tire list, shows the truck
 * for the stored colour and hands its name to buscomes, a timed sequence that ends with the
 * buttons usable. Meanwhile update sends out clouds on a timer that start sets going and each new
 * cloud restarts.
 */
#include "flow/endscene.hpp"

#include <cstdio>

#include <tw/autoplay.hpp>
#include "ads/GoogleAdMobController.hpp"
#include "behaviours/button_effects.hpp"
#include "chain/scene_table.hpp"
#include "flow/gamamanger.hpp"
#include "flow/press_sound.hpp"
#include "flow/store_link.hpp"
#include "flow/visibility.hpp"

using tw::Ease;

namespace {

const bool endsceneRegistered =
    tw::registerBehaviour<endscene>({{"home", &endscene::home},
                                     {"replay", &endscene::replay},
                                     {"ratebtnaction", &endscene::ratebtnaction}});

// The built-in player plays on: replay.
using A = tw::Autoplayer;
// The pause of 0.5 outlasts the wait of 0.2 between enabling the button and sizing its collider.
const bool endscenePlayed = tw::registerAutoplay(
    scenes::end, {A::waitUntilEnabled("replaybtn"), A::waitFor(0.5), A::tap("replaybtn")});

const char* const kButtons[] = {"homebtn", "replaybtn", "ratebtn"};

// The trucks by stored colour. Opened directly, before any colour was picked, the scene shows
// the plain truck rather than an empty road.
std::string truckFor(const std::optional<std::string>& colour) {
    // An empty optional equals none of these strings, so no colour falls through to the plain
    // truck, as an unknown one does.
    if (colour == "pink") return "pinktruck";
    if (colour == "red") return "redtruck";
    if (colour == "green") return "greentruck";
    return "plaintruck";
}

}  // namespace

void endscene::start() {
    // Instance is null when no controller was created, and the scene then goes on without an ad.
    if (GoogleAdMobController::Instance) GoogleAdMobController::Instance->ShowVoxaInterstitial();
    tires = findTagged("tire");
    starttime = static_cast<float>(time());
    tweens().moveTo(find("cloudsone"), {{"x", -9}, {"time", 20.0f}, {"easetype", Ease::linear}});
    const std::string truck = truckFor(gamamanger::gettruck());
    setShown(find(truck), true);
    buscomes(truck);
}

void endscene::update() {
    elapsedtime = static_cast<float>(time()) - starttime;
    // Timed from the last cloud. A crossing takes 20 seconds, so at the default maxtime of 5 about
    // four copies are on their way at once.
    if (elapsedtime > maxtime) {
        char line[32];
        std::snprintf(line, sizeof line, "%.7g", static_cast<double>(elapsedtime));
        log(line);
        tw::GameObject& cloud = scene().instantiate(find("clouds"));
        tweens().moveTo(cloud, {{"x", -9}, {"time", 20.0f}, {"easetype", Ease::linear}});
        starttime = static_cast<float>(time());
    }
}

void endscene::home() {
    loadScene(scenes::menu);
    playPressSound(*this);
}
void endscene::replay() {
    loadScene(scenes::loading);
    playPressSound(*this);
}
void endscene::ratebtnaction() {
    openStoreLink(*this);
    playPressSound(*this);
}

// The name is taken by value so that the coroutine keeps its own copy: the caller's string may be
// gone when the sequence resumes.
tw::Sequence endscene::buscomes(std::string busname) {
    tweens().moveTo(find(busname), {{"x", -0.3f}, {"time", 3.0f}, {"easetype", Ease::linear}});
    co_await wait(3);

    find("bussound").audio().stop();
    // These pointers were collected in start, before the 3 second wait, so each goes through
    // scene().live before use.
    for (tw::GameObject* tire : tires) tweens().stop(scene().live(tire));
    for (const char* name : kButtons)
        tweens().scaleTo(find(name),
                         {{"x", 1}, {"y", 1}, {"time", 0.3f}, {"easetype", Ease::easeOutBounce}});
    // The buttons need 0.3 seconds to grow, so the sound comes in just before they reach full
    // size, and the 0.8 that follows lets them settle before ButtonEffect is added.
    co_await wait(0.2f);

    find("btnappear").audio().play();
    co_await wait(0.8f);

    for (const char* name : kButtons) find(name).add<ButtonEffect>();
    for (const char* name : kButtons) find(name).button().setEnabled(true);
    co_await wait(0.2f);

    for (const char* name : kButtons) find(name).collider().size = {1, 1};
}
