/*
 * Turns argv into a CommandLine and answers the requests that end without a game: help, the scene
 * check and the scene list. Control enters at parseAndAnswer, which has parseCommandLine choose
 * the run and then match, check and apply the arguments against optionTable(); the option lists of
 * helpText come from that same table. An optional<int> result holds an exit code when the process
 * is done and is empty when the caller should go on to the game. The run must be known before
 * options are applied, and the data opened before the scenes are checked.
 */
#include "app/command_line.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <tw/log.hpp>
#include <tw/scene_check.hpp>

#include "platform/archive/game_data.hpp"
#include "platform/headless/scene_listing.hpp"

#ifndef TW_DATA_DIR
// Used when the build defines no directory: data is then looked for relative to the working
// directory.
#define TW_DATA_DIR "."
#endif

namespace tw::app {

namespace {

constexpr std::size_t kColumns = 100;
constexpr std::size_t kHelpColumn = 30;  // where an option's help starts

// When the process started. A launcher that measures start-up (bench/startup.sh) puts its clock
// reading in TW_LAUNCHED_AT (Unix time in ns), so that loading the program and its libraries
// counts too; otherwise the count starts here.
std::chrono::steady_clock::time_point processStart() {
    const auto now = std::chrono::steady_clock::now();
    const char* launched = std::getenv("TW_LAUNCHED_AT");
    if (!launched) return now;
    // The launcher's reading is Unix time, which can't be compared with the steady clock. The age
    // is measured on the system clock, and that difference alone is taken off the steady reading:
    // launched 250 ms ago gives now minus 250 ms.
    const auto real = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    const auto ago = real - std::chrono::nanoseconds(std::strtoll(launched, nullptr, 10));
    // A reading from the future or a minute old or more is ignored. Text that is no number parses
    // as 0, an age of decades, so it is ignored too.
    return (ago.count() >= 0 && ago < std::chrono::minutes(1)) ? now - ago : now;
}

// `text` in lines of at most kColumns, the first starting after `lead` and every one at
// `indent`.
void wrap(std::ostream& out, const std::string& lead, const std::string& text, std::size_t indent) {
    std::istringstream words(text);
    std::string word,
        line = lead + std::string(indent > lead.size() ? indent - lead.size() : 0, ' ');
    // A lead of 13 characters was padded with 17 spaces to reach column 30; one of 30 or more has
    // no gap left, so it gets a line to itself.
    if (indent > 0 && lead.size() >= indent) {  // a long option name: help on the next line
        out << lead << "\n";
        line = std::string(indent, ' ');
    }
    bool empty = true;
    while (words >> word) {
        // The 1 is the space before the word. A first word is placed without this test, so one
        // longer than the line stays whole and overflows instead of looping or leaving a blank
        // line.
        if (!empty && line.size() + 1 + word.size() > kColumns) {
            out << line << "\n";
            line = std::string(indent, ' ');
            empty = true;
        }
        line += (empty ? "" : " ") + word;
        empty = false;
    }
    out << line << "\n";
}

std::string synopsis(const Option& o) {
    return o.value.empty() ? o.name : o.name + " " + o.value;
}

// Joins the parts that are present, in the form "help; range; default value".
std::string fullHelp(const Option& o) {
    std::string text = o.help;
    if (!o.range.empty()) text += "; " + o.range;
    if (!o.byDefault.empty()) text += "; default " + o.byDefault;
    return text;
}

// `belongs` gets the option's bit mask of runs. The heading waits for the first match, so a group
// with no options for this program prints nothing at all.
void listOptions(std::ostream& out, const std::string& heading, Program program,
                 const std::function<bool(unsigned runs)>& belongs) {
    bool any = false;
    for (const Option& o : optionTable()) {
        if (!(o.programs & program) || !belongs(o.runs)) continue;
        if (!any) out << "\n" << heading << "\n";
        any = true;
        wrap(out, "  " + synopsis(o), fullHelp(o), kHelpColumn);
    }
}

// Why an option given is not one of this run's.
std::string notForThisRun(const Option& o, const CommandLine& line) {
    if (line.run == CheckRun)
        return o.name + " does nothing with --check-scenes, which takes --data";
    if (line.run == ListRun)
        return o.name + " does nothing with --list-scenes, which takes no other option";
    if (line.run == HeadlessRun && (o.runs & WindowRun))
        return o.name + " is an option of the window: run truck-workshop without --headless";
    if (line.run == WindowRun && (o.runs & HeadlessRun))
        return o.name +
               " is an option of a headless run: add --headless, or run "
               "truck-workshop-headless";
    return o.name + " is an option of --check-scenes";
}

// "usage:" lines, each a synopsis and what it runs, the second column aligned.
void usage(std::ostream& out, const std::vector<std::pair<std::string, std::string>>& lines) {
    std::size_t width = 0;
    for (const auto& line : lines) width = std::max(width, line.first.size());
    const char* lead = "usage: ";
    for (const auto& [synopsis, what] : lines) {
        // Pads to the longest synopsis plus two spaces; later leads are seven spaces, as wide as
        // "usage: ".
        out << lead << synopsis << std::string(width + 2 - synopsis.size(), ' ') << what << "\n";
        lead = "       ";
    }
}

}  // namespace

const char* programName(Program program) {
    return program == HeadlessProgram ? "truck-workshop-headless" : "truck-workshop";
}

std::string helpText(Program program) {
    std::ostringstream out;
    if (program == GameProgram) {
        usage(out,
              {{"truck-workshop [OPTION...]", "the game in a window"},
               {"truck-workshop --headless --seconds T [OPTION...]", "the game with no window"},
               {"truck-workshop --check-scenes [--data DIR]", "a check of the scene files"},
               {"truck-workshop --list-scenes", "the scene table, for tools"}});
        // The three groups split on the window and headless bits and don't overlap, so an option
        // valid in both is listed here once.
        listOptions(out, "In the window and headless:", program,
                    [](unsigned runs) { return (runs & WindowRun) && (runs & HeadlessRun); });
        listOptions(out, "In the window only:", program,
                    [](unsigned runs) { return (runs & WindowRun) && !(runs & HeadlessRun); });
        listOptions(out, "Headless only (with --headless):", program,
                    [](unsigned runs) { return !(runs & WindowRun) && (runs & HeadlessRun); });
    } else {
        usage(out, {{"truck-workshop-headless --seconds T [OPTION...]", "the game with no window"},
                    {"truck-workshop-headless --check-scenes [--data DIR]",
                     "a check of the scene files"},
                    {"truck-workshop-headless --list-scenes", "the scene table, for tools"}});
        out << "\n"
               "The game's test interface: it loads no window, sound or image library. A run with\n"
               "--screenshot-at or --stats is handed to truck-workshop --headless, which draws.\n";
        listOptions(out, "Options:", program, [](unsigned runs) { return runs & HeadlessRun; });
    }
    // Options shared with a window or headless run are left out, having been listed above.
    listOptions(out, "With --check-scenes:", program, [](unsigned runs) {
        return (runs & CheckRun) && !(runs & (WindowRun | HeadlessRun));
    });
    listOptions(out, "With --list-scenes:", program, [](unsigned runs) { return runs == ListRun; });
    out << "\n";
    if (program == GameProgram)
        wrap(out, "",
             "In the window: the mouse is the finger. Escape (or Back) quits from the menu "
             "only; the window's close button, or Ctrl-C where it was started, quits at any "
             "time. F11 toggles full screen, M mutes.",
             0);
    wrap(out, "",
         "Exit codes: 0 a clean run; 1 the run went wrong (a bug was reported, a scene "
         "with no file was loaded, the monkey found a broken invariant); 2 bad data or "
         "arguments, nothing ran; 129, 130, 143 stopped by SIGHUP, SIGINT, SIGTERM "
         "(the frame finished and the trace written out).",
         0);
    return out.str();
}

// Gathers missing files and broken scenes before answering, so one pass reports all of them. A
// catalog that can't be loaded ends the check with that single message, also with code 2.
int checkScenes(const AssetSource& data, std::ostream& out, std::ostream& err) {
    try {
        const SceneCatalog catalog = loadCatalog(data);
        auto problems = missingScenes(data, catalog);
        // Qualified because this function has the same name.
        const auto broken = tw::checkScenes(catalog);
        problems.insert(problems.end(), broken.begin(), broken.end());
        for (const std::string& p : problems) err << p << "\n";
        if (!problems.empty()) return 2;
        out << catalog.scenes().size() << " scene files keep the contract\n";
        return 0;
    } catch (const std::runtime_error& e) {  // SceneFileError, AssetError
        err << e.what() << "\n";
        return 2;
    }
}

std::optional<int> parseAndAnswer(Program program, int argc, char** argv, CommandLine& line) {
    if (auto code = parseCommandLine(program, argc, argv, line, std::cout, diagnostics()))
        return code;
    if (line.run == CheckRun) {
        // Must come first: checkScenes is handed the dereferenced data.
        if (auto code = openData(line, diagnostics())) return code;
        return checkScenes(*line.window.data, std::cout, diagnostics());
    }
    if (line.run == ListRun) {
        tw::listScenes(std::cout);
        return 0;
    }
    return std::nullopt;
}

// Empty on success; on an AssetError it prints the reason and gives 2, leaving line.window.data as
// it was.
std::optional<int> openData(CommandLine& line, std::ostream& err) {
    try {
        line.window.data = openGameData(line.dataDir);
    } catch (const AssetError& e) {
        err << e.what() << "\n";
        return 2;
    }
    return std::nullopt;
}

std::optional<int> parseCommandLine(Program program, int argc, char** argv, CommandLine& line,
                                    std::ostream& out, std::ostream& err) {
    line.program = program;
    line.window.started = processStart();
    line.dataDir = TW_DATA_DIR;
    // The environment beats the compiled-in directory; options are applied later.
    if (const char* dir = std::getenv("TW_DATA_DIR")) line.dataDir = dir;
    const std::string me = programName(program);
    const std::string seeHelp = " (see " + me + " --help)\n";

    // The run first, so that an option of another run is refused as such, whatever its value.
    for (int i = 1; i < argc; ++i) {
        line.checkScenes = line.checkScenes || std::string(argv[i]) == "--check-scenes";
        line.listScenes = line.listScenes || std::string(argv[i]) == "--list-scenes";
        line.headless =
            line.headless || (program == GameProgram && std::string(argv[i]) == "--headless");
    }
    // With several given, listing beats checking, and both beat headless. The headless program
    // falls to HeadlessRun without needing a flag.
    line.run = line.listScenes                                 ? ListRun
               : line.checkScenes                              ? CheckRun
               : (line.headless || program == HeadlessProgram) ? HeadlessRun
                                                               : WindowRun;

    // A named copy, since `option` below points into it.
    const std::vector<Option> table = optionTable();
    bool seconds = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = std::string(argv[i]) == "-h" ? "--help" : argv[i];
        const Option* option = nullptr;
        for (const Option& o : table)
            if (o.name == arg && (o.programs & program)) option = &o;
        if (!option) {
            err << "unknown option " << arg << seeHelp;
            return 2;
        }
        // Answered before the run test, so help works in any run, though a bad argument ahead of
        // it still ends with 2.
        if (option->name == "--help") {
            out << helpText(program);
            return 0;
        }
        if (!(option->runs & line.run)) {
            err << notForThisRun(*option, line) << "\n";
            return 2;
        }
        std::string value;
        if (!option->value.empty()) {
            const std::string wants = option->range.empty() ? option->value : option->range;
            // An empty argument counts as missing. The next one is otherwise taken as the value
            // even if it starts with a dash.
            if (i + 1 >= argc || !*argv[i + 1]) {
                err << arg << " needs a value: " << wants << seeHelp;
                return 2;
            }
            // Steps over the value so that the loop doesn't read it as an option.
            value = argv[++i];
        }
        // An option without a value gets an empty string here. Repeated options are applied again,
        // in order.
        if (!option->apply(line, value)) {
            err << "bad value for " << arg << ": " << value << " ("
                << (option->range.empty() ? option->value : option->range) << ")\n";
            return 2;
        }
        seconds = seconds || option->name == "--seconds";
    }
    // Tested after the loop because --seconds may stand anywhere on the line.
    if (line.run == HeadlessRun && !seconds) {
        err << "a headless run needs --seconds T: the game time to run until" << seeHelp;
        return 2;
    }
    return std::nullopt;
}

}  // namespace tw::app
