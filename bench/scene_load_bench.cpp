// The cost of checking a scene file as its objects grow: objects of the file itself, the same
// objects through an include (merged over by the file's own), and parents in chains as deep as
// the format allows. Each should grow with the objects, not their square: the Big-O line says.
#include <benchmark/benchmark.h>

#include <string>

#include <tw/scene_format.hpp>
#include <tw/scene_loader.hpp>

namespace {

using namespace tw;

std::string objects(int n, bool chained) {
    std::string text = "{\"objects\": [";
    for (int i = 0; i < n; ++i) {
        if (i) text += ", ";
        text += "{\"name\": \"o" + std::to_string(i) + "\"";
        if (chained && i % static_cast<int>(format::kMaxParentDepth))
            text += ", \"parent\": \"o" + std::to_string(i - 1) + "\"";
        text += "}";
    }
    return text + "]}";
}

void BM_LoadOwnObjects(benchmark::State& state) {
    const std::string text = objects(static_cast<int>(state.range(0)), false);
    for (auto _ : state) benchmark::DoNotOptimize(parseScene(text, "scenes/05_x.json", {}));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadOwnObjects)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(10000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

// Every included object, and every tenth overridden by the file.
void BM_LoadIncludedObjects(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::string stock = objects(n, false);
    std::string text = "{\"include\": \"common/stock.json\", \"objects\": [";
    for (int i = 0; i < n; i += 10)
        text += (i ? ", " : "") + ("{\"name\": \"o" + std::to_string(i) + "\", \"tag\": \"t\"}");
    text += "]}";
    const SceneIncludeReader reader = [&](const std::string&) { return stock; };
    for (auto _ : state) benchmark::DoNotOptimize(parseScene(text, "scenes/05_x.json", {}, reader));
    state.SetComplexityN(n);
}
BENCHMARK(BM_LoadIncludedObjects)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(10000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

void BM_LoadParentChains(benchmark::State& state) {
    const std::string text = objects(static_cast<int>(state.range(0)), true);
    for (auto _ : state) benchmark::DoNotOptimize(parseScene(text, "scenes/05_x.json", {}));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadParentChains)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(10000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace
