#pragma once
// A small world for driving the engine as the game does: objects built in code, frames at a
// fixed dt, pointer input in world coordinates, and the trace and log captured.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <tw/engine.hpp>

namespace tw::test {

inline constexpr float kDt = 1.0f / 60.0f;

// Where a helper was called from (the default arguments are filled in at the call), so that a
// failure inside the helper names the test's own line. Explicit, so that no string is taken
// for one.
struct Where {
    explicit Where(const char* atFile = __builtin_FILE(), int atLine = __builtin_LINE())
        : file(atFile), line(atLine) {}
    const char* file;
    int line;
};

class EngineFixture : public ::testing::Test {
  protected:
    EngineFixture() {
        engine.abortOnBug = false;  // bugs are asserted on, not fatal, in tests
        engine.trace().sink = [this](const std::string& line) { trace.push_back(line); };
    }

    // Objects end while the test's own members (fakes, recorders) are still alive. A bug in a
    // behaviour or a load of a missing scene fails every test that did not ask for one.
    void TearDown() override {
        engine.shutdown();
        if (expectFailures) return;
        std::vector<std::string> failures;
        for (const std::string& f : engine.failures())
            if (!acceptable(f)) failures.push_back(f);
        EXPECT_EQ(failures, std::vector<std::string>{}) << "the run went wrong";
    }
    // A failure that a fixture knows to be no fault of the code under test.
    virtual bool acceptable(const std::string& /*failure*/) const { return false; }

    // As the headless runner does, a card over the game closes itself after a set number of
    // frames (time stands still meanwhile).
    void frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) {
            if (engine.overlay().up() && ++cardFrames_ >= engine.settings().headlessCardFrames) {
                engine.overlay().close();
                cardFrames_ = 0;
            }
            engine.frame(dt);
        }
    }
    void runUntil(double seconds, float dt = kDt) {
        while (engine.time() + dt / 2 < seconds) frames(1, dt);
    }
    // The live object of that name. A missing one fails the test at the line that asked, with
    // the scene and the time; the MissingObject that follows ends the test body.
    GameObject& find(const std::string& name, Where where = Where()) {
        if (GameObject* found = engine.scene().tryFind(name)) return *found;
        ADD_FAILURE_AT(where.file, where.line)
            << "no object named " << name << " in scene " << engine.sceneIndex() << " at "
            << engine.time() << " s";
        throw MissingObject("no object named " + name);
    }
    GameObject& make(const std::string& name, Vec3 position = {}) {
        GameObject& obj = engine.scene().create(name);
        obj.transform().setPosition(position);
        return obj;
    }
    GameObject& makeCollider(const std::string& name, Vec3 position, Vec2 size, bool trigger,
                             bool asleep = false) {
        GameObject& obj = engine.scene().createPending(name);
        obj.transform().setPosition(position);
        auto& c = obj.addComponent<BoxCollider>();
        c.size = size;
        c.trigger = trigger;
        obj.addComponent<Body>().startAsleep = asleep;
        engine.activate({&obj});
        return obj;
    }
    void pressAt(Vec3 world) { engine.pointer().down(engine.camera().worldToScreen(world)); }
    void moveTo(Vec3 world) { engine.pointer().move(engine.camera().worldToScreen(world)); }
    void release() { engine.pointer().up(); }

    std::vector<std::string> logLines() const {
        return {engine.log().lines().begin(), engine.log().lines().end()};
    }
    // Trace lines of one kind without their time stamps.
    std::vector<std::string> traced(const std::string& kind) const {
        std::vector<std::string> out;
        for (const std::string& line : trace) {
            const auto space = line.find(' ');
            if (line.compare(space + 1, kind.size() + 1, kind + " ") == 0)
                out.push_back(line.substr(space + 2 + kind.size()));
        }
        return out;
    }

    // Game time of the first trace line "<kind> <details>", or -1 when there is none.
    double tracedAt(const std::string& event) const {
        for (const std::string& line : trace) {
            const auto space = line.find(' ');
            if (line.compare(space + 1, std::string::npos, event) == 0)
                return std::stod(line.substr(0, space));
        }
        return -1;
    }
    // The same, failing the test (at the line that asked) when it never came.
    double when(const std::string& event, Where where = Where()) const {
        const double t = tracedAt(event);
        if (t < 0) ADD_FAILURE_AT(where.file, where.line) << "never traced: " << event;
        return t;
    }

    Engine engine;
    bool expectFailures = false;  // set by a test that provokes a bug on purpose
    std::vector<std::string> trace;
    int cardFrames_ = 0;
};

}  // namespace tw::test
