#pragma once
// The command line shared by both executables: truck-workshop (the window, and the headless
// runner with --headless) and truck-workshop-headless (the headless runner alone, which loads
// no window, sound or image library).
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/headless_runner.hpp"
#include "platform/sdl/screenshots.hpp"
#include "platform/sdl/window_game.hpp"

namespace tw::app {

extern const char* const kUsage;

struct CommandLine {
    bool headless = false;
    bool checkScenes = false;  // --check-scenes: check every scene file and stop
    bool listScenes = false;   // --list-scenes: print the scene table and stop
    RunOptions run;
    sdl::WindowOptions window;  // its scene, data and settings are copied from `run`
    std::vector<sdl::ShotRequest> shots;
    std::vector<std::string> windowOnly;  // options given that only a window uses
};

// Parses argv. Returns the exit code when the program should stop here (after --help, or a bad
// option, which is reported with the usage on `err`).
std::optional<int> parseCommandLine(int argc, char** argv, CommandLine& line, std::ostream& out,
                                    std::ostream& err);

// --check-scenes: every scene file, loaded and held to the game's contract; one line per
// problem on `err`. Returns the exit code.
int checkScenes(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err);

// "T:FILE.png"; nothing when the text is not of that form.
std::optional<sdl::ShotRequest> parseShotRequest(const std::string& text);
// "WxH"; nothing unless both lie in 16..8192.
std::optional<std::pair<int, int>> parseScreenSize(const std::string& text);

}  // namespace tw::app
