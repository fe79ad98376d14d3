/*
 * Makes random touches from a seed and checks the trace for things that must not happen. feed()
 * either carries on the touch being held or now and then starts a new one, while observe() follows
 * time, scene and ad cards from the trace lines. The first broken rule is kept for the runner to
 * report. The touches draw on one generator in sequence, so adding, dropping or reordering a draw
 * changes what a seed plays.
 */
#include "platform/headless/monkey.hpp"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include <tw/engine.hpp>
#include <tw/game_info.hpp>

namespace tw {

Monkey::Monkey(Engine& engine, std::uint64_t seed, int bootScene)
    : engine_(engine), random_(seed), bootScene_(bootScene) {}

// Own arithmetic over the generator's raw numbers, so a seed plays the same everywhere.
double Monkey::uniform(double lo, double hi) {
    // Shifting by 11 leaves the top 53 bits of a 64-bit number, which a double holds exactly;
    // times 2^-53 that lies in 0 to just under 1.
    return lo + (hi - lo) * static_cast<double>(random_() >> 11) * 0x1.0p-53;
}

int Monkey::below(int n) {
    // below(6) gives 0 to 5. The remainder catches a product rounded up to n, and max() keeps n =
    // 0 from dividing by zero.
    return static_cast<int>(uniform(0, n)) % std::max(n, 1);
}

void Monkey::feed() {
    Pointer& pointer = engine_.pointer();
    const Camera& camera = engine_.camera();
    if (holding_) {
        // A hold of 1 is released at the very next feed. The return then leaves a frame with the
        // pointer up before another touch can start.
        if (--holdFrames_ <= 0) {
            pointer.up();
            holding_ = false;
            return;
        }
        Vec3& at = at_;
        if (holdFrames_ < 5 || below(40) == 0) {  // rub about, and change direction now and then
            dragX_ = static_cast<float>(uniform(-0.15, 0.15));
            dragY_ = static_cast<float>(uniform(-0.1, 0.1));
        }
        at.x = std::clamp(at.x + dragX_, -7.0f, 7.0f);
        at.y = std::clamp(at.y + dragY_, -3.5f, 3.5f);
        pointer.move(camera.worldToScreen(at));
        return;
    }
    if (below(6) != 0) return;  // about ten touches a second
    // A third anywhere in the view; the rest on an object that can be touched, often dragged
    // straight to another one (a tool to its target), as a child would.
    Vec3 target{static_cast<float>(uniform(-6, 6)), static_cast<float>(uniform(-3.2, 3.2)), 0};
    std::vector<const GameObject*> touchable;
    for (const auto& obj : engine_.scene().objects())
        if (!obj->destroyed() && obj->findComponent<BoxCollider>()) touchable.push_back(obj.get());
    // One touch in three is held for 1 to 4 frames, the others for 5 to 124.
    holdFrames_ = below(3) == 0 ? 1 + below(4) : 5 + below(120);  // taps, and drags
    dragX_ = static_cast<float>(uniform(-0.15, 0.15));
    dragY_ = static_cast<float>(uniform(-0.1, 0.1));
    if (!touchable.empty() && below(3) != 0) {
        target = touchable[static_cast<std::size_t>(below(int(touchable.size())))]
                     ->transform()
                     .position();
        // Both picks may fall on the same object; the drag is then zero and the pointer stays put
        // until the rubbing starts.
        if (below(2) == 0) {
            const Vec3 to = touchable[static_cast<std::size_t>(below(int(touchable.size())))]
                                ->transform()
                                .position();
            // The path is divided so that it ends before the last few frames. With 25 frames, 20
            // moves of 1/20 reach the second object and the last 4 rub there, unless a change of
            // direction comes first. The hold is at least 20, so the divisor is never below 15.
            holdFrames_ = 20 + below(60);
            dragX_ = (to.x - target.x) / static_cast<float>(holdFrames_ - 5);
            dragY_ = (to.y - target.y) / static_cast<float>(holdFrames_ - 5);
        }
    }
    at_ = target;
    pointer.down(camera.worldToScreen(target));
    ++touches_;
    holding_ = true;
}

void Monkey::breaks(const std::string& what) {
    // Later breaks may just follow from the first, so they do not replace it.
    if (broken_.empty()) broken_ = what;
}

void Monkey::observe(const std::string& line) {
    std::istringstream in(line);
    double time = 0;
    std::string kind, first, second;
    in >> time >> kind >> first >> second;
    if (time + 1e-9 < lastTime_) breaks("time went back: " + line);
    lastTime_ = time;
    if (kind == "scene") {
        const int next = std::atoi(first.c_str());
        const auto& table = GameInfo::instance().scenes();
        // The runner boots scene 0 and then jumps to the asked-for scene, a step the scene table
        // need not allow. It is excused just once, as the second scene seen.
        const bool boot = scenesSeen_ == 1 && scene_ == 0 && next == bootScene_;
        if (scene_ >= 0 && !boot) {
            // A scene that is not in the table has no successors, so leaving it counts as a break.
            auto it = table.find(scene_);
            const bool along = it != table.end() &&
                               std::find(it->second.next.begin(), it->second.next.end(), next) !=
                                   it->second.next.end();
            if (!along)
                breaks("scene " + std::to_string(scene_) + " led to " + first + ", off the chain");
        }
        scene_ = next;
        ++scenesSeen_;
    } else if (kind == "audio" || kind == "particles" || kind == "button") {
        const GameObject* obj = engine_.scene().tryFind(first);
        if (!obj)
            breaks(kind + " event of " + first + ", which is not in scene " +
                   std::to_string(scene_) + ": " + line);
    } else if (kind == "ad") {
        if (second.rfind("show-", 0) == 0) {
            if (cardsUp_ > 0) breaks("a second ad card over the first: " + line);
            ++cardsUp_;
        } else if (second.rfind("closed-", 0) == 0) {
            // Held at 0, because a negative count would let two cards at once go unnoticed later.
            cardsUp_ = std::max(0, cardsUp_ - 1);
        }
    }
}

}  // namespace tw
