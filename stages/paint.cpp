// Scene 12, paint: the unpainted truck drives in, the spray gun springs in and three colour
// buttons pop up under a blinking prompt. A tap picks a colour (and stores it for the end
// scene); holding the gun then sprays it and cross-fades the truck, step by step, from its
// plain picture to the painted one. After 601 steps of holding the painting is done: the
// buttons come back for another colour and the next button leads to the end scene. A step is a
// frame of a 60 Hz screen (1/60 s of holding), so every screen paints as fast: at 60 Hz one
// step each frame, at 30 Hz two, at 120 Hz one every other frame.
#include <array>
#include <cmath>
#include <cstdio>
#include <tw/game_info.hpp>

#include "behaviours/textblink.hpp"
#include "flow/gamamanger.hpp"
#include "flow/visibility.hpp"
#include "stages/stage_kit.hpp"

using namespace stage;

namespace {
constexpr float kPerFrame = 0.002f;
constexpr int kFramesToPaint = 600;  // complete on the step that counts past this
constexpr double kStepsPerSecond = 60;
// A frame time a hair short of 1/60 s is still one step (frame times are floats).
constexpr double kStepSlack = 1e-3;
constexpr const char* kColourButtons[] = {"redbtn", "pinkbtn", "greenbtn"};
}  // namespace

// The whole stage, on the spray gun: its presses and releases, the colour buttons and the next
// button all come here.
class Paint : public tw::Behaviour {
    TW_BEHAVIOUR(Paint)
    TW_NEEDS("pinktruck", "redtruck", "greentruck", "bus", "batterylid", "trucksound", "tire1",
             "tire2", "gun", "itemcome", "btnappear", "pinkbtn", "redbtn", "greenbtn", "colortext",
             "spray", "pink_paint", "red_paint", "green_paint", "painterind", "taskparticles",
             "excellent", "nextbtn", "colorsound")
    TW_ADDS("ScaleBtnEffect", "textblink", "ButtonEffect")

    int onetime = 0;
    bool isred = false, isgreen = false, ispink = false;
    bool isdown = false;
    // Steps of holding (60 Hz frames) in the current painting, shared by the class and kept
    // across scene loads: 0 when a run starts, and again when a painting completes.
    static inline int counter = 0;
    double owed = 0;        // held time not yet painted, in steps (a part of one, mostly)
    double lastUpdate = 0;  // game time of the last update

    void start() override {
        lastUpdate = engine().time();
        char line[32];
        std::snprintf(line, sizeof line, "%.7g",
                      static_cast<double>(find("pinktruck").sprite().color.a));
        log(line);
        paintercomes();
    }

    tw::Sequence paintercomes() {
        tweens().moveTo(find("bus"),
                        {{"x", 0.2251589f}, {"time", 3.0f}, {"easetype", Ease::linear}});
        co_await wait(3);
        find("trucksound").audio().stop();
        tweens().pause(find("tire1"));
        tweens().pause(find("tire2"));
        // The gun is no tool to drag: it waits for a colour to be picked.
        co_await toolArrives(
            *this, "gun", 4.11f,
            {.slideTime = 0.5f, .soundAfter = 0.1f, .readyAfter = 0.4f, .draggable = false});
        popIn("pinkbtn");
        co_await wait(0.1f);
        find("btnappear").audio().play();
        co_await wait(0.4f);
        popIn("redbtn");
        co_await wait(0.25f);
        find("btnappear").audio().play();
        co_await wait(0.25f);
        popIn("greenbtn");
        co_await wait(0.1f);
        find("btnappear").audio().play();
        co_await wait(0.4f);
        for (const char* name : {"redbtn", "pinkbtn", "greenbtn"})
            find(name).button().setEnabled(true);
        co_await wait(0.1f);
        for (const char* name : {"pinkbtn", "redbtn", "greenbtn"})
            find(name).collider().size = {1, 1};
        // Until a colour is picked the cans pulse, as a tool does: they are what to touch first
        // (the gun can do nothing before).
        if (!picked())
            for (const char* name : kColourButtons) find(name).add<ScaleBtnEffect>();
        // The prompt blinks, unless a colour picked just now has taken it away.
        if (tw::GameObject* prompt = scene().tryFind("colortext")) prompt->add<textblink>();
    }

    void popIn(const char* button) {
        tweens().scaleTo(
            find(button),
            {{"x", 1.0f}, {"y", 1}, {"time", 0.5f}, {"easetype", Ease::easeOutBounce}});
    }

    // --- the colour buttons ---
    void pink() { pick(ispink, "pink"); }
    void red() { pick(isred, "red"); }
    void green() { pick(isgreen, "green"); }

    void pick(bool& flag, const char* colour) {
        tw::GameObject& next = find("nextbtn");
        next.button().setEnabled(false);
        setShown(next, false);
        ispink = isred = isgreen = false;
        flag = true;
        gamamanger::settruck(colour);
        for (const char* name : kColourButtons) {
            find(name).button().setEnabled(false);
            stopPulse(find(name));
        }
        find(std::string(colour) + "truck").sprite().rendererOn = true;
        object().collider().setEnabled(true);
        object().add<ScaleBtnEffect>();
        playExtraSound(scene(), "colorsound");  // the pick is answered by a sound of its own
        // The prompt goes with the first pick; from the second on there is none left.
        if (tw::GameObject* prompt = scene().tryFind("colortext")) scene().destroy(*prompt);
    }

    // A can's pulse ends at its full size.
    void stopPulse(tw::GameObject& can) {
        if (!can.get<ScaleBtnEffect>()) return;
        can.remove<ScaleBtnEffect>();
        tweens().stop(can);
        const tw::Vec3 s = can.transform().localScale();
        can.transform().setLocalScale({1, 1, s.z});
    }

    bool picked() const { return ispink || isred || isgreen; }
    // The emitter of the colour picked last; none before the first pick.
    const char* paintjet() const {
        if (ispink) return "pink_paint";
        if (isred) return "red_paint";
        if (isgreen) return "green_paint";
        return nullptr;
    }

    // --- the gun ---
    void press() override {
        isdown = true;
        find("spray").audio().play();
        object().transform().setLocalScale({1, 1, 0});
        tweens().pause(object());  // the pulse stops at its normal size
        if (const char* jet = paintjet()) find(jet).particles().play();
    }

    void release() override {
        isdown = false;
        find("spray").audio().stop();
        tweens().resume(object());
        if (const char* jet = paintjet()) find(jet).particles().stop();
    }

    void update() override {
        const double now = engine().time();
        if (isdown) {
            owed += (now - lastUpdate) * kStepsPerSecond;
            for (; owed > 1 - kStepSlack && counter <= kFramesToPaint; owed -= 1) {
                ++counter;
                if (picked()) fade();
            }
        }
        lastUpdate = now;
        if (counter > kFramesToPaint) painted();
    }

    // One step of painting: the plain truck and its lid fade, the picked colour rises to just
    // above 1 and the other two fall to just below 0. No bounds beyond those.
    void fade() {
        for (const char* name : {"bus", "batterylid"}) {
            tw::GameObject& part = find(name);
            setAlpha(part, part.sprite().color.a - kPerFrame);
        }
        using Order = std::array<const char*, 3>;  // the picked one, then the other two
        const Order order = ispink  ? Order{"pinktruck", "greentruck", "redtruck"}
                            : isred ? Order{"redtruck", "greentruck", "pinktruck"}
                                    : Order{"greentruck", "redtruck", "pinktruck"};
        tw::GameObject& chosen = find(order[0]);
        if (chosen.sprite().color.a <= 1) setAlpha(chosen, chosen.sprite().color.a + kPerFrame);
        for (std::size_t i = 1; i < order.size(); ++i) {
            tw::GameObject& other = find(order[i]);
            if (other.sprite().color.a > 0) setAlpha(other, other.sprite().color.a - kPerFrame);
        }
    }

    void painted() {
        counter = 0;
        owed = 0;
        for (const char* name : {"redbtn", "greenbtn", "pinkbtn"})
            find(name).button().setEnabled(true);
        isdown = false;
        if (const char* jet = paintjet()) find(jet).particles().stop();
        find("spray").audio().stop();
        object().remove<ScaleBtnEffect>();
        tweens().removeFirst(object());  // the pulse
        object().transform().setLocalScale({1, 1, 0});
        object().collider().setEnabled(false);
        setAlpha(find("painterind"), 0);
        buttonappears();
    }

    tw::Sequence buttonappears() {
        tw::GameObject& next = find("nextbtn");
        next.button().setEnabled(true);
        setShown(next, true);
        if (onetime++ != 0) co_return;
        co_await wait(1);
        find("taskparticles").particles().play();
        find("excellent").audio().play();
        co_await wait(1.75f);
        find("nextbtn").add<ButtonEffect>();
    }

    void next() { loadNext(); }
};

namespace {

// The built-in player paints in each colour in turn, one per visit: the run state, like the
// colour, outlives the scene. It sweeps the gun along the truck while it holds it down.
std::size_t visits = 0;
std::string colour = "pink";

const A::Step chooseColour = [](A&) {
    static constexpr const char* kTurns[] = {"pink", "red", "green"};
    colour = kTurns[visits++ % 3];
    return true;
};

const A::Step sweepUntilPainted = [](A& p) {
    if (p.engine().scene().find("nextbtn").button().enabled()) return true;
    const double t = p.sinceStep();
    const float x = 1.7f + 2.4f * static_cast<float>(std::cos(t * 0.9));  // from where it rests
    p.moveTo({x, p.where("gun").y, 0});
    return false;
};

const bool paintRegistered =
    tw::registerBehaviour<Paint>({{"pink", &Paint::pink},
                                  {"red", &Paint::red},
                                  {"green", &Paint::green},
                                  {"next", &Paint::next}}) &&
    tw::registerAutoplay(
        scenes::paint,
        {chooseColour, [](A& p) { return A::waitUntilEnabled(colour + "btn")(p); }, A::waitFor(0.6),
         [](A& p) { return A::tap(colour + "btn")(p); }, A::waitUntilResting("gun"), A::grab("gun"),
         sweepUntilPainted, A::letGo(), A::waitFor(1.5), A::tap("nextbtn")}) &&
    // A run paints from nothing and its player starts with pink, as the program's first does.
    tw::registerRunState([] {
        Paint::counter = 0;
        visits = 0;
        colour = "pink";
    });

}  // namespace
