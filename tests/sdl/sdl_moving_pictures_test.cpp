// Pictures that move, as the player sees them: every one that slides into a scene starts out of
// sight at every shape of screen (the widest phones, 21:9, show 7 world units either side of
// the centre where the design area has 5.33, and a tool parked just past the design area's edge
// peeks in there before it arrives), and the end scene's ad card covers none of them.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include <tw/camera.hpp>
#include <tw/engine.hpp>
#include "drawn_boxes.hpp"
#include "platform/archive/game_data.hpp"
#include "platform/headless/headless_runner.hpp"

namespace tw::test {
namespace {

constexpr float kWidestHalfWidth = Camera::kDesignHalfHeight * 21 / 9;

int play(int scene, double seconds, RunObserver& observer, std::string& err) {
    RunOptions options;
    options.scene = scene;
    options.seconds = seconds;
    options.data = openGameData(TW_GAME_DATA);
    options.autoplay = true;
    options.observer = &observer;
    std::ostringstream out, errors;
    const int code = runHeadless(options, out, errors);
    err = errors.str();
    return code;
}

// Follows every drawn picture of the scene played: where it was first seen and whether it
// has since come into the design area from there.
class SlideInWatch : public RunObserver {
  public:
    explicit SlideInWatch(int scene) : scene_(scene) {}
    struct Seen {
        std::string name;
        std::vector<const GameObject*> ancestors{};  // only keys: the objects end with the run
        Rect first{};
        Vec3 from{};
        bool cameIn = false;
    };
    std::map<const GameObject*, Seen> seen;  // objects of the scene outlive the run's frames

    // Where the picture and the drawn pictures it hangs from were first seen, together: a part
    // of a truck goes with the truck.
    Rect firstWithParents(const Seen& s) const {
        Rect r = s.first;
        for (const GameObject* p : s.ancestors) {
            auto it = seen.find(p);
            if (it == seen.end()) continue;
            r = r.joined(it->second.first);
        }
        return r;
    }

    void frameDone(Engine& engine) override {
        if (engine.sceneIndex() != scene_) return;  // the next scene is another test's
        for (const auto& obj : engine.scene().objects()) {
            if (!DrawnBoxes::drawn(*obj)) continue;
            const auto box = boxes_.box(*obj);
            if (!box) continue;
            const Vec3 p = obj->transform().position();
            auto [it, first] = seen.try_emplace(obj.get(), Seen{obj->name()});
            if (first) {
                it->second.first = *box;
                it->second.from = p;
                for (const Transform* up = obj->transform().parent(); up; up = up->parent())
                    it->second.ancestors.push_back(&up->object());
                continue;
            }
            const bool moved = (p - it->second.from).length() > 0.5f;
            const bool inside = std::fabs(p.x) < Camera::kDesignHalfWidth &&
                                std::fabs(p.y) < Camera::kDesignHalfHeight;
            it->second.cameIn |= moved && inside;
        }
    }

  private:
    int scene_;
    DrawnBoxes boxes_;
};

TEST(SlideIn, EveryPictureThatComesIntoTheDesignAreaStartsOutOfSightAt21To9) {
    for (int scene = 0; scene <= 14; ++scene) {
        SlideInWatch watch(scene);
        std::string err;
        ASSERT_EQ(play(scene, 40, watch, err), 0) << "scene " << scene << ": " << err;
        std::size_t cameIn = 0;
        for (const auto& [obj, s] : watch.seen) {
            if (!s.cameIn) continue;
            // Only a picture that starts wholly off the 16:9 screen slides in; one first seen
            // within or across the design area's sides is meant to be seen (or stands behind
            // something) at every shape.
            if (!watch.firstWithParents(s).outsideView(Camera::kDesignHalfWidth)) continue;
            ++cameIn;
            EXPECT_TRUE(s.first.outsideView(kWidestHalfWidth))
                << "scene " << scene << ": " << s.name << " starts at x " << s.first.left << ".."
                << s.first.right << ", y " << s.first.bottom << ".." << s.first.top
                << ", in sight at 21:9 (half width " << kWidestHalfWidth << ")";
        }
        if (scene == 8) {
            EXPECT_GT(cameIn, 0u) << "the charger slides in: the watch saw nothing";
        }
    }
}

// In the end scene: every frame, the box of the ad card (whether or not an ad shows in it yet)
// against every drawn picture outside it that has moved since it was first seen: the truck
// driving in, its wheels, the clouds, the buttons growing in.
class CoverWatch : public RunObserver {
  public:
    std::vector<std::string> covered;
    void frameDone(Engine& engine) override {
        if (engine.sceneIndex() != 13) return;
        GameObject* card = engine.scene().tryFind("adcard");
        if (!card) return;
        const auto cardBox = boxes_.box(*card);
        if (!cardBox) return;
        const Transform* panel = card->transform().parent();
        for (const auto& obj : engine.scene().objects()) {
            if (obj.get() == card || !DrawnBoxes::drawn(*obj) || under(*obj, panel)) continue;
            const auto box = boxes_.box(*obj);
            if (!box) continue;
            auto [first, fresh] = firstBox_.try_emplace(obj.get(), *box);
            const bool moved = std::fabs(box->left - first->second.left) > 0.01f ||
                               std::fabs(box->bottom - first->second.bottom) > 0.01f ||
                               std::fabs(box->right - first->second.right) > 0.01f;
            if (!fresh && moved && box->overlaps(*cardBox) && noted_.insert(obj->name()).second) {
                char when[16];
                std::snprintf(when, sizeof when, "%.2f", engine.time());
                covered.push_back(obj->name() + " at " + when + " s");
            }
        }
    }

  private:
    static bool under(const GameObject& obj, const Transform* panel) {
        for (const Transform* up = obj.transform().parent(); up; up = up->parent())
            if (up == panel) return true;
        return false;
    }
    DrawnBoxes boxes_;
    std::map<const GameObject*, Rect> firstBox_;  // only keys: the objects end with the run
    std::set<std::string> noted_;
};

TEST(EndSceneAdCard, CoversNothingThatMoves) {
    CoverWatch watch;
    std::string err;
    ASSERT_EQ(play(13, 14, watch, err), 0) << err;
    EXPECT_EQ(watch.covered, std::vector<std::string>{});
}

}  // namespace
}  // namespace tw::test
