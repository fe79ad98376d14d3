// The cost of one engine frame: many objects each running a looping tween and a sequence, and
// many trigger pairs overlapping. The bare loop runs the same tween arithmetic over plain
// arrays, as the floor to compare the engine's per-object cost with.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <tw/engine.hpp>

namespace {

using namespace tw;

// (Built up in steps: g++ 12 at -O2 warns falsely on "x" + std::to_string(i).)
std::string numbered(char prefix, int i) {
    std::string name(1, prefix);
    name += std::to_string(i);
    return name;
}

constexpr float kDt = 1.0f / 60.0f;

// A pulse like the tools' (a ping-pong elastic scale) and a sequence that loops every 0.6 s.
class Busy : public Behaviour {
    TW_BEHAVIOUR(Busy)
    void start() override {
        const Vec3 s = object().transform().localScale();
        tweens().scaleTo(object(), {{"x", s.x + 0.1f},
                                    {"y", s.y + 0.1f},
                                    {"time", 0.5f},
                                    {"easetype", Ease::easeOutElastic},
                                    {"loopType", LoopType::pingPong}});
        ticks();
    }
    Sequence ticks() {
        ++count;
        co_await wait(0.3f);
        ++count;
        co_await wait(0.3f);
        ticks();
    }
    int count = 0;
};

void BM_FrameTweenAndSequence(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    Engine engine;
    for (int i = 0; i < n; ++i) {
        GameObject& obj = engine.scene().create(numbered('o', i));
        obj.transform().setPosition(
            {static_cast<float>(i % 100) * 0.1f, static_cast<float>(i / 100) * 0.1f, 0});
        obj.add<Busy>();
    }
    for (int i = 0; i < 120; ++i) engine.frame(kDt);  // past start-up
    for (auto _ : state) engine.frame(kDt);
    state.counters["per_object"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameTweenAndSequence)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same arithmetic with no engine around it: elapsed time, ping-pong phase, elastic curve,
// lerp of three axes, written to a plain array.
void BM_BareTweenArithmetic(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<float> elapsed(n, 0), from(3 * n, 1), to(3 * n, 1.1f), out(3 * n, 0);
    for (auto _ : state) {
        for (std::size_t i = 0; i < n; ++i) {
            elapsed[i] += kDt;
            const float phase = elapsed[i] / 0.5f;
            const float c = std::fmod(phase, 2.0f);
            const float k = ease(Ease::easeOutElastic, c <= 1 ? c : 2 - c);
            for (std::size_t a = 0; a < 3; ++a)
                out[3 * i + a] = from[3 * i + a] + (to[3 * i + a] - from[3 * i + a]) * k;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["per_object"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareTweenArithmetic)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

class Rubbed : public Behaviour {
    TW_BEHAVIOUR(Rubbed)
    void stay(BoxCollider&) override { ++stays; }
    int stays = 0;
};

// Trigger pairs overlapping; one side of each pair moves every frame, so every pair stays awake
// and raises stay on every physics step.
void BM_FrameTriggerPairs(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    Engine engine;
    std::vector<GameObject*> tools;
    for (int i = 0; i < n; ++i) {
        const Vec3 at{static_cast<float>(i % 40) * 3.0f, static_cast<float>(i / 40) * 3.0f, 0};
        GameObject& target = engine.scene().create(numbered('t', i));
        target.transform().setPosition(at);
        target.addComponent<BoxCollider>().trigger = true;
        target.add<Rubbed>();
        GameObject& tool = engine.scene().create(numbered('c', i));
        tool.transform().setPosition(at);
        tool.addComponent<BoxCollider>().size = {0.5f, 0.5f};
        tools.push_back(&tool);
    }
    int frame = 0;
    auto wiggle = [&] {
        const float dx = (frame++ % 2) ? 0.05f : -0.05f;
        for (GameObject* tool : tools) {
            Vec3 p = tool->transform().position();
            tool->transform().setPosition({p.x + dx, p.y, 0});
        }
    };
    for (int i = 0; i < 30; ++i) {
        wiggle();
        engine.frame(kDt);
    }
    for (auto _ : state) {
        wiggle();
        engine.frame(kDt);
    }
    state.counters["per_pair"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameTriggerPairs)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
