// truck-workshop-headless: the game's test interface alone (see DESIGN.md), for tests and
// tools. It links no window, sound or image library, so it starts as fast as a program can; a
// run that asks for --screenshot-at or --stats needs the drawing libraries and is handed to
// truck-workshop beside it, with the same arguments.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <tw/log.hpp>
#include <vector>

#include "app/command_line.hpp"
#include "platform/headless/stop_signals.hpp"

namespace {

std::filesystem::path fullGame(const char* argv0) {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) self = argv0;
    return self.parent_path() / "truck-workshop";
}

int handOver(int argc, char** argv) {
    const std::string game = fullGame(argv[0]).string();
    std::vector<std::string> args{game, "--headless"};
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    std::vector<char*> raw;
    for (std::string& a : args) raw.push_back(a.data());
    raw.push_back(nullptr);
    execv(game.c_str(), raw.data());
    tw::diagnostics() << "--screenshot-at and --stats need " << game
                      << ", which cannot be started\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tw::app;
    CommandLine line;
    if (auto code = parseAndAnswer(HeadlessProgram, argc, argv, line)) return *code;
    // Drawing (screenshots, draw counts) needs the drawing libraries.
    if (!line.shots.empty() || line.window.stats) return handOver(argc, argv);
    if (auto code = openData(line, tw::diagnostics())) return *code;
    tw::catchStopSignals();
    return tw::runHeadless(line.headlessRun(), std::cout, tw::diagnostics());
}
