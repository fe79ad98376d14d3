#pragma once
// Drives the real game's scene files, as the player would: boots like a cold start, then works
// the pointer on named objects.
#include <filesystem>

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
    }
    GameObject& obj(const std::string& name) { return engine.scene().find(name); }
    Vec3 at(const std::string& name) { return obj(name).transform().position(); }
    float alpha(const std::string& name) { return obj(name).sprite().color.a; }
    // Waits until the tool has come in and can be dragged (a few seconds at most).
    void waitForTool(const std::string& tool, double limit = 5) {
        const double until = engine.time() + limit;
        while (!obj(tool).findBehaviour("Drag") && engine.time() < until) frames(1);
        ASSERT_NE(obj(tool).findBehaviour("Drag"), nullptr) << tool << " never became draggable";
    }
    void grab(const std::string& tool) {
        pressAt(at(tool));
        frames(1);
    }
    // Small strokes over the target for `seconds`.
    void rub(const std::string& target, double seconds, float stroke = 0.2f) {
        const double end = engine.time() + seconds;
        for (int i = 0; engine.time() < end; ++i) {
            moveTo(at(target) + Vec3{(i % 2 ? stroke : -stroke), 0, 0});
            frames(1);
        }
    }
    // Rubs until the target's alpha is down to `level` (or `limit` seconds pass); returns how
    // long it took.
    double rubUntil(const std::string& target, float level, double limit = 30) {
        const double begin = engine.time();
        for (int i = 0; alpha(target) > level && engine.time() - begin < limit; ++i) {
            moveTo(at(target) + Vec3{(i % 2 ? 0.2f : -0.2f), 0, 0});
            frames(1);
        }
        return engine.time() - begin;
    }
    void hold(double seconds) { runUntil(engine.time() + seconds); }
    std::size_t count(const std::string& kind, const std::string& what) const {
        std::size_t n = 0;
        for (const auto& l : traced(kind)) n += l == what;
        return n;
    }
    SceneCatalog catalog;
};

}  // namespace tw::test
