// truck-workshop: the game. With --headless it is the game's test interface (see DESIGN.md).
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "platform/headless/headless_runner.hpp"

#ifndef TW_DATA_DIR
#define TW_DATA_DIR "."
#endif

namespace {

const char* kUsage =
    "usage: truck-workshop --headless --scene N --seconds T [--fps 60] [--input FILE]\n"
    "                      [--trace FILE|-] [--truck pink|red|green] [--data DIR]\n"
    "                      [--settings FILE]\n";

bool parseInt(const char* text, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end || v < 0 || v > 1000000) return false;
    out = static_cast<int>(v);
    return true;
}

bool parseSeconds(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end && !*end && out >= 0 && out < 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    tw::RunOptions options;
    options.dataDir = TW_DATA_DIR;
    if (const char* dir = std::getenv("TW_DATA_DIR")) options.dataDir = dir;
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::cerr << arg << " needs a value\n" << kUsage;
                std::exit(2);
            }
            return argv[++i];
        };
        auto bad = [&](const char* v) {
            std::cerr << "bad value for " << arg << ": " << v << "\n" << kUsage;
            std::exit(2);
        };
        if (arg == "--headless") headless = true;
        else if (arg == "--scene") { const char* v = value(); if (!parseInt(v, options.scene)) bad(v); }
        else if (arg == "--seconds") { const char* v = value(); if (!parseSeconds(v, options.seconds)) bad(v); }
        else if (arg == "--fps") { const char* v = value(); if (!parseInt(v, options.fps)) bad(v); }
        else if (arg == "--input") options.inputFile = value();
        else if (arg == "--trace") options.traceFile = value();
        else if (arg == "--truck") options.truck = value();
        else if (arg == "--data") options.dataDir = value();
        else if (arg == "--settings") options.settingsFile = value();
        else if (arg == "--help" || arg == "-h") { std::cout << kUsage; return 0; }
        else {
            std::cerr << "unknown option " << arg << "\n" << kUsage;
            return 2;
        }
    }
    if (!headless) {
        std::cerr << "the windowed game is not built yet; run with --headless\n" << kUsage;
        return 2;
    }
    return tw::runHeadless(options, std::cout, std::cerr);
}
