#pragma once
// Drives the real game's scene files, as the player would: boots like a cold start, then works
// the pointer on named objects.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <tw/game_info.hpp>

#include <tw/scene_loader.hpp>
#include "engine_fixture.hpp"
#include "platform/headless/headless_runner.hpp"

namespace tw::test {

class StageFixture : public EngineFixture {
  protected:
    // A stage that ends by loading a scene still to be built has done its part.
    bool acceptable(const std::string& failure) const override {
        const std::string prefix = "no scene with index ";
        return failure.rfind(prefix, 0) == 0 &&
               !catalog.find(std::stoi(failure.substr(prefix.size())));
    }
    void boot(int scene) {
        catalog = loadCatalog(TW_GAME_DATA);
        bootScene(engine, catalog, scene);
        booted = scene;
    }
    // The scene the table names after the booted one: a stage's test holds it to that, not to
    // an index of its own, so a stage put into the chain after it changes no test.
    int nextIndex() const { return GameInfo::instance().likelyNext(booted).value(); }
    std::string nextLine() const { return "scene " + std::to_string(nextIndex()); }
    // The scenes a cold start into the booted one traces once that has gone on to its next.
    std::vector<std::string> scenesToNext() const {
        return {"0", std::to_string(booted), std::to_string(nextIndex())};
    }
    // Each helper names the test's line in a failure (see Where).
    GameObject& obj(const std::string& name, Where where = Where()) { return find(name, where); }
    Vec3 at(const std::string& name, Where where = Where()) {
        return obj(name, where).transform().position();
    }
    float alpha(const std::string& name, Where where = Where()) {
        return obj(name, where).sprite().color.a;
    }
    // Waits until the tool has come in and can be dragged (a few seconds at most).
    void waitForTool(const std::string& tool, double limit = 5, Where where = Where()) {
        const double until = engine.time() + limit;
        while (!obj(tool, where).findBehaviour("Drag") && engine.time() < until) frames(1);
        if (!obj(tool, where).findBehaviour("Drag"))
            ADD_FAILURE_AT(where.file, where.line) << tool << " never became draggable";
    }
    void grab(const std::string& tool) {
        pressAt(at(tool));
        frames(1);
    }
    // Small strokes over the target for `seconds`.
    void rub(const std::string& target, double seconds, float stroke = 0.2f,
             Where where = Where()) {
        const double end = engine.time() + seconds;
        for (int i = 0; engine.time() < end; ++i) {
            moveTo(at(target, where) + Vec3{(i % 2 ? stroke : -stroke), 0, 0});
            frames(1);
        }
    }
    // Rubs until the stage answers (`done`), not for a time fixed in advance: a stage that takes
    // longer or shorter than it did still ends the rub where it should. A stage that has not
    // answered in `limit` seconds fails the test at the calling line. Returns how long it took.
    double rubUntilDone(const std::string& target, const std::function<bool()>& done,
                        double limit = 60, Where where = Where()) {
        const double begin = engine.time();
        for (int i = 0; !done(); ++i) {
            if (engine.time() - begin >= limit) {
                ADD_FAILURE_AT(where.file, where.line)
                    << "rubbing " << target << " got no answer in " << limit << " s";
                break;
            }
            moveTo(at(target, where) + Vec3{(i % 2 ? 0.2f : -0.2f), 0, 0});
            frames(1);
        }
        return engine.time() - begin;
    }
    // Rubs until the target's alpha is down to `level` (or `limit` seconds pass); returns how
    // long it took.
    double rubUntil(const std::string& target, float level, double limit = 30,
                    Where where = Where()) {
        const double begin = engine.time();
        for (int i = 0; alpha(target, where) > level && engine.time() - begin < limit; ++i) {
            moveTo(at(target, where) + Vec3{(i % 2 ? 0.2f : -0.2f), 0, 0});
            frames(1);
        }
        return engine.time() - begin;
    }
    void hold(double seconds) { runUntil(engine.time() + seconds); }
    // A finger on the named object for one frame, then off it for one.
    void tap(const std::string& name, float dt = kDt, Where where = Where()) {
        pressAt(at(name, where));
        frames(1, dt);
        release();
        frames(1, dt);
    }
    std::size_t count(const std::string& kind, const std::string& what) const {
        std::size_t n = 0;
        for (const auto& l : traced(kind)) n += l == what;
        return n;
    }
    SceneCatalog catalog;
    int booted = -1;
};

}  // namespace tw::test
