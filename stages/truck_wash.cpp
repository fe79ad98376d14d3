// Scene 11, the wash: the truck drives into the bay; the tap rinses it, the soap goes across it
// until it is covered in foam, the tap rinses the foam down and the towel dries the rest away.
// Then the truck drives off, the completion cue plays and the next button shows up.
//
// The amount of foam is the tint alpha of "bubbles", kept as written: the soap leaves it above
// 1 and the towel below 0, and the passes count on that.
#include "ads/GoogleAdMobController.hpp"
#include "behaviours/spins.hpp"
#include "stages/stage_kit.hpp"

using namespace stage;

namespace {

constexpr const char* kJets[] = {"waterright", "waterroof", "waterleft"};

// Every move of this stage: along x, straight, in `time` seconds.
void glide(tw::GameObject& obj, float x, float time) {
    obj.engine().tweens().moveTo(obj, {{"x", x}, {"time", time}, {"easetype", Ease::linear}});
}

void show(tw::GameObject& obj, bool on) {
    obj.sprite().rendererOn = on;
}

}  // namespace

class buswash : public tw::Behaviour {
    TW_BEHAVIOUR(buswash)
    TW_NEEDS("truck", "tire1", "tire2", "trucksound", "totibtn", "totiind", "showersound",
             "waterright", "waterroof", "waterleft", "soapbtn", "soapind", "soap", "towelbtn",
             "towelind", "towel", "mover", "moversound", "bubbleParticle", "bubbles",
             "taskparticles", "excellent", "nextbtn", "btnappear")
    TW_ADDS("soaprotation", "ButtonEffect")
    std::int32_t count = 0;  // presses of the tap so far: what the next one does

    void start() override {
        if (GoogleAdMobController::Instance)
            GoogleAdMobController::Instance->ShowVoxaInterstitial();
        truckcomes();
    }

    // The tap: rinse, water off, rinse the foam; later presses only switch it off.
    void toti() {
        find("totibtn").button().setEnabled(false);
        show(find("totiind"), false);
        switch (count++) {
            case 0:
                find("showersound").audio().play();
                watercomes();
                break;
            case 1:
                find("showersound").audio().stop();
                for (const char* jet : kJets) find(jet).particles().stop();
                find("soapbtn").button().setEnabled(true);
                show(find("soapind"), true);
                break;
            case 2:
                find("showersound").audio().play();
                for (const char* jet : kJets) find(jet).particles().play();
                bubblesdimmed();
                break;
            default:
                break;
        }
    }

    void soap() {
        show(find("soapind"), false);
        find("soapbtn").button().setEnabled(false);
        show(find("soap"), true);
        movercomes();
    }

    void towel() {
        show(find("towelind"), false);
        show(find("soap"), false);
        show(find("towel"), true);
        find("towelbtn").button().setEnabled(false);
        movercomestowel();
    }

    void next() { loadNext(); }

    tw::Sequence truckcomes() {
        glide(find("truck"), -0.23f, 3);
        co_await wait(3);
        find("trucksound").audio().stop();
        tweens().pause(find("tire1"));
        tweens().pause(find("tire2"));
        find("totibtn").button().setEnabled(true);
        show(find("totiind"), true);
    }

    tw::Sequence watercomes() {
        for (const char* jet : kJets) find(jet).particles().play();
        co_await wait(5);
        find("totibtn").button().setEnabled(true);
        show(find("totiind"), true);
    }

    tw::Sequence movercomes() {
        find("moversound").audio().play();
        glide(find("mover"), -3.03f, 0.5f);
        co_await wait(0.5f);
        find("soap").add<soaprotation>();
        movermoves();
    }

    // One soaping pass, again and again until the foam is full.
    tw::Sequence movermoves() {
        glide(find("mover"), 4.77f, 1);
        co_await wait(1);
        find("bubbleParticle").particles().play();
        glide(find("mover"), -1.33f, 1);
        tw::GameObject& bubbles = find("bubbles");
        setAlpha(bubbles, bubbles.sprite().color.a + 0.15f);
        co_await wait(1);
        if (find("bubbles").sprite().color.a < 0.99f) {
            movermoves();
            co_return;
        }
        glide(find("mover"), -4.7f, 1);
        co_await wait(1);
        find("bubbleParticle").particles().stop();
        find("moversound").audio().stop();
        find("totibtn").button().setEnabled(true);
        show(find("totiind"), true);
        tweens().stop(find("soap"));
    }

    // One rinsing step a second, until the foam is down to a thin film.
    tw::Sequence bubblesdimmed() {
        tw::GameObject& bubbles = find("bubbles");
        setAlpha(bubbles, bubbles.sprite().color.a - 0.06f);
        co_await wait(1);
        if (find("bubbles").sprite().color.a > 0.6f) {
            bubblesdimmed();
            co_return;
        }
        find("showersound").audio().stop();
        for (const char* jet : kJets) find(jet).particles().stop();
        show(find("towelind"), true);
        find("towelbtn").button().setEnabled(true);
    }

    tw::Sequence movercomestowel() {
        find("moversound").audio().play();
        glide(find("mover"), -3.03f, 0.5f);
        co_await wait(0.5f);
        movermovestowel();
    }

    // One drying pass, again and again until the foam is gone; then the truck leaves.
    tw::Sequence movermovestowel() {
        glide(find("mover"), 4.77f, 1);
        co_await wait(1);
        glide(find("mover"), -1.33f, 1);
        tw::GameObject& bubbles = find("bubbles");
        setAlpha(bubbles, bubbles.sprite().color.a - 0.08f);
        co_await wait(1);
        if (find("bubbles").sprite().color.a > 0) {
            movermovestowel();
            co_return;
        }
        glide(find("mover"), -4.7f, 1);
        co_await wait(1);
        find("moversound").audio().stop();
        find("trucksound").audio().play();
        glide(find("truck"), 9.46f, 3);
        tweens().resume(find("tire1"));
        tweens().resume(find("tire2"));
        co_await wait(3);
        find("trucksound").audio().stop();
        find("taskparticles").particles().play();
        find("excellent").audio().play();
        co_await wait(1.75f);
        tw::GameObject& nextbtn = find("nextbtn");
        nextbtn.button().setEnabled(true);
        show(nextbtn, true);
        nextbtn.add<ButtonEffect>();
        playExtraSound(scene(), "btnappear");
    }
};

namespace {

// The built-in player works the buttons as they light up: tap, tap again once the truck is wet,
// soap, tap, towel, and on.
const bool truckWashRegistered =
    tw::registerBehaviour<buswash>({{"toti", &buswash::toti},
                                    {"soap", &buswash::soap},
                                    {"towel", &buswash::towel},
                                    {"next", &buswash::next}}) &&
    tw::registerAutoplay(scenes::wash,
                         {A::waitUntilEnabled("totibtn"), A::waitFor(0.4), A::tap("totibtn"),
                          A::waitUntilEnabled("totibtn"), A::waitFor(0.4), A::tap("totibtn"),
                          A::waitUntilEnabled("soapbtn"), A::waitFor(0.4), A::tap("soapbtn"),
                          A::waitUntilEnabled("totibtn"), A::waitFor(0.4), A::tap("totibtn"),
                          A::waitUntilEnabled("towelbtn"), A::waitFor(0.4), A::tap("towelbtn"),
                          A::waitUntilEnabled("nextbtn"), A::waitFor(0.5), A::tap("nextbtn")});

}  // namespace
