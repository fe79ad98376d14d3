#pragma once
// The command line of both executables: truck-workshop (the window, and the headless runner
// with --headless) and truck-workshop-headless (the headless runner alone, which loads no
// window, sound or image library). Every option is one row of the table in option_table.cpp;
// parsing, --help and every refusal are made from it, so an option cannot be listed and not
// taken, or taken and not listed.
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/headless_runner.hpp"
#include "platform/sdl/window/screenshots.hpp"
#include "platform/sdl/window/window_game.hpp"

namespace tw::app {

// The runs an option belongs to (bits).
enum Run : unsigned {
    WindowRun = 1u << 0,    // truck-workshop in its window
    HeadlessRun = 1u << 1,  // truck-workshop --headless, or truck-workshop-headless
    CheckRun = 1u << 2,     // --check-scenes
    ListRun = 1u << 3,      // --list-scenes
};
// The executables (bits).
enum Program : unsigned {
    GameProgram = 1u << 0,      // truck-workshop
    HeadlessProgram = 1u << 1,  // truck-workshop-headless
};
const char* programName(Program program);

struct CommandLine {
    Program program = GameProgram;
    Run run = WindowRun;  // what the options ask for
    // Everything a run takes; a headless run reads its RunOptions part.
    sdl::WindowOptions window;
    std::vector<sdl::ShotRequest> shots;
    bool headless = false;     // --headless
    bool checkScenes = false;  // --check-scenes
    bool listScenes = false;   // --list-scenes
    // --data: where the game's data is; openData opens it once for everything after it, as
    // the run's RunOptions::data.
    std::filesystem::path dataDir;
    RunOptions& headlessRun() { return window; }
};

struct Option {
    std::string name{};       // "--scene"
    std::string value{};      // what it takes, for the help and the refusals: "N"; empty for a flag
    std::string help{};       // what it does, lower case, no full stop
    unsigned runs = 0;        // Run bits
    std::string range{};      // the values it takes, in words; said in the help and in a refusal
    std::string byDefault{};  // what holds without it, for the help; may be empty
    // Stores the value (empty for a flag); false when the value is not one it takes.
    std::function<bool(CommandLine&, const std::string& value)> apply{};
    unsigned programs = GameProgram | HeadlessProgram;  // which executables have it
};

// The table: every option, then one row per run-state preset the game registered (--truck).
std::vector<Option> optionTable();

// The text of --help for `program`: exactly the options it takes, in lines of at most 100
// columns.
std::string helpText(Program program);

// Parses argv for `program`. Returns the exit code when the program should stop here: 0 after
// --help (printed on `out`), 2 for a bad command line (one line on `err` saying what is wrong).
std::optional<int> parseCommandLine(Program program, int argc, char** argv, CommandLine& line,
                                    std::ostream& out, std::ostream& err);

// --check-scenes: every scene file, loaded and held to the game's contract; one line per
// problem on `err`. Returns the exit code.
int checkScenes(const AssetSource& data, std::ostream& out, std::ostream& err);

// Opens the game data the command line names (a folder or an archive), once, where the program
// starts: every part of the run after it reads the source it is handed. Returns exit code 2,
// with the line on `err`, when it cannot be opened.
std::optional<int> openData(CommandLine& line, std::ostream& err);

// Parses argv and answers what both executables answer alike (--help, a bad command line,
// --check-scenes, --list-scenes). Returns the exit code when the program should stop here.
std::optional<int> parseAndAnswer(Program program, int argc, char** argv, CommandLine& line);

}  // namespace tw::app
