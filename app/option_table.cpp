// Every command-line option of truck-workshop and truck-workshop-headless, one row each: name,
// value, help, the runs that take it (W window, H headless, C --check-scenes, L --list-scenes),
// the range of its value, and where it goes. A new option is a row here and the field it sets.
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <tw/game_info.hpp>

#include "app/command_line.hpp"

namespace tw::app {

namespace {

// Short names for the runs column of the table. Each is a single bit, so W | H is 1 | 2 = 3 and a
// row belongs to a run when that run's bit is set.
constexpr unsigned W = WindowRun, H = HeadlessRun, C = CheckRun, L = ListRun;

// A whole number in lo..hi, digits only: no sign, no space, not empty.
template <class Int>
bool wholeNumber(const std::string& text, unsigned long long lo, unsigned long long hi, Int& out) {
    // Twenty digits is the length of 18446744073709551615, the largest 64-bit value, so longer
    // text is refused even if it is only leading zeros. The digit test has to come before
    // strtoull, which would skip leading spaces and accept a sign: "-1" would come back as that
    // largest value.
    if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != text.npos)
        return false;
    // strtoull sets errno on overflow but never clears it, so an ERANGE left by an earlier call
    // would refuse a good number. The check is needed although the length is limited:
    // 99999999999999999999 has twenty digits and overflows to the largest value, which a range
    // reaching that far would let through.
    errno = 0;
    const unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
    if (errno == ERANGE || v < lo || v > hi) return false;
    // Written only on success, so a refused text leaves out as it was. The cast loses nothing as
    // long as the caller's hi fits Int, as 8192 fits an int.
    out = static_cast<Int>(v);
    return true;
}

// A number of seconds from 0 to 999999, as "1.5" or "2"; not empty.
bool seconds(const std::string& text, double& out) {
    // Keeps out what strtod would take beyond plain decimals: leading spaces, "inf", "nan" and
    // hexadecimal such as "0x10". An exponent is let through, so "1e3" is 1000 seconds.
    if (text.empty() || text.find_first_not_of("0123456789.eE+-") != text.npos) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so anything left over refuses the text:
    // "1.5-2" stops at the minus, and "." converts nothing and leaves end at its start. The upper
    // bound itself is out: "1e6" is refused.
    if (*end || !(v >= 0 && v < 1e6)) return false;
    out = v;
    return true;
}

// Splits at the first x: "1280x720" gives 1280 and 720. A second x falls into the height and fails
// its digit test, and a missing side fails as empty text. The width is stored before the height is
// read, so "1280x5" returns false with width already changed.
bool screenSize(const std::string& text, int& width, int& height) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    return wholeNumber(text.substr(0, x), 16, 8192, width) &&
           wholeNumber(text.substr(x + 1), 16, 8192, height);
}

// Splits at the first colon, so the file name may hold colons of its own: "2.5:out/a:b.png" is
// time 2.5 and file "out/a:b.png". An empty file name is refused. The file is set before the time
// is checked, so on false the caller must drop the shot.
bool shotRequest(const std::string& text, sdl::ShotRequest& shot) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon + 1 >= text.size()) return false;
    shot.file = text.substr(colon + 1);
    return seconds(text.substr(0, colon), shot.time);
}

// Sets a flag.
auto flag(bool sdl::WindowOptions::*field) {
    // The member pointer is captured by value because the lambda lives on in Option::apply after
    // this call has returned.
    return [field](CommandLine& line, const std::string&) {
        line.window.*field = true;
        return true;
    };
}
// Takes any text but an empty one.
auto text(std::string sdl::WindowOptions::*field) {
    return [field](CommandLine& line, const std::string& v) {
        // Stored before it is tested: an empty value overwrites the field and is then refused
        // through the result.
        line.window.*field = v;
        return !v.empty();
    };
}

// Shared by the rows that read their value with seconds(); the words and that function's bounds
// have to be changed together.
const char* const kSeconds = "a number of seconds from 0 to 999999";

}  // namespace

std::vector<Option> optionTable() {
    // C++ wants designated initializers in the order the members are declared, which is why
    // .programs comes after .apply. A row without .value is a flag, and one without .programs
    // belongs to both executables.
    std::vector<Option> table = {
        {.name = "--help",
         .help = "print this help and stop",
         .runs = W | H | C | L,
         .apply = [](CommandLine&, const std::string&) { return true; }},
        {.name = "--headless",
         .help = "run with no window or sound: the game's test interface (as "
                 "truck-workshop-headless, which starts faster)",
         .runs = H,
         .apply = [](CommandLine& line, const std::string&) { return line.headless = true; },
         .programs = GameProgram},
        {.name = "--check-scenes",
         .help = "check every scene file against what the game's code looks up in it (named "
                 "objects, buttons, indicators), print each problem, and stop",
         .runs = C,
         .apply = [](CommandLine& line, const std::string&) { return line.checkScenes = true; }},
        {.name = "--list-scenes",
         .help = "print the scene table and stop: a line per scene, its index, name, the scenes "
                 "it may load (comma-separated, or -), chain or off-chain, and the contact "
                 "sheet's moment in game seconds, separated by tabs",
         .runs = L,
         .apply = [](CommandLine& line, const std::string&) { return line.listScenes = true; }},
        {.name = "--data",
         .value = "DIR|FILE.zip",
         .help = "the folder that holds scenes/ and assets/, or one .zip archive of them "
                 "(tools/make_data_archive.sh makes it)",
         .runs = W | H | C,
         .byDefault = "TW_DATA_DIR, or the game's own",
         .apply =
             [](CommandLine& line, const std::string& v) {
                 // Only the path is kept here. Whether anything can be opened there is found out
                 // later, in openData, with its own message and exit code.
                 line.dataDir = v;
                 return !v.empty();
             }},
        {.name = "--settings",
         .value = "FILE",
         .help = "the settings file; a bad value stops the run",
         .runs = W | H,
         .byDefault = "settings.json in the data folder, if there",
         .apply = text(&sdl::WindowOptions::settingsFile)},
        {.name = "--scene",
         .value = "N",
         .help = "boot as a cold start does, then load scene N",
         .runs = W | H,
         .range = "a whole number from 0 to 1000000",
         .byDefault = "0",
         .apply =
             [](CommandLine& line, const std::string& v) {
                 // The bounds passed here decide what is taken; .range only puts them into words
                 // for the help and the refusal, so a change to one needs the other.
                 return wholeNumber(v, 0, 1000000, line.window.scene);
             }},
        {.name = "--seconds",
         .value = "T",
         .help = "run until game time T (which stands still while an ad card is up); a headless "
                 "run needs it",
         .runs = H,
         .range = kSeconds,
         .apply = [](CommandLine& line,
                     const std::string& v) { return seconds(v, line.window.seconds); }},
        {.name = "--fps",
         .value = "N",
         .help = "frames per game second, each of the same length",
         .runs = H,
         .range = "a whole number from 1 to 1000",
         .byDefault = "60",
         .apply = [](CommandLine& line,
                     const std::string& v) { return wholeNumber(v, 1, 1000, line.window.fps); }},
        {.name = "--input",
         .value = "FILE",
         .help =
             "scripted input, one event a line in game seconds: \"0.5 press X Y\", \"move X "
             "Y\", \"release\", \"press-on NAME [DX DY]\", \"move-on NAME DX DY\", \"tap NAME\"; "
             "# comments",
         .runs = H,
         .apply = text(&sdl::WindowOptions::inputFile)},
        {.name = "--trace",
         .value = "FILE|-",
         .help = "write one line per observable event to FILE, or - for standard output",
         .runs = W | H,
         .apply = text(&sdl::WindowOptions::traceFile)},
        {.name = "--autoplay",
         .help = "the built-in player plays every scene through the pointer; in the window this "
                 "is the demo mode, which closes the ad cards too",
         .runs = W | H,
         .apply = flag(&sdl::WindowOptions::autoplay)},
        {.name = "--autoplay-by",
         .value = "mouse|touch",
         .help = "the demo's hand goes through the window's own mouse or touch input (implies "
                 "--autoplay)",
         .runs = W,
         .apply =
             [](CommandLine& line, const std::string& v) {
                 // Set whatever the value is, since the option implies --autoplay. Any other word
                 // than the two below leaves demoHand alone and is refused by the last line.
                 line.window.autoplay = true;
                 if (v == "mouse") line.window.demoHand = sdl::DemoHand::Mouse;
                 if (v == "touch") line.window.demoHand = sdl::DemoHand::Touch;
                 return v == "mouse" || v == "touch";
             }},
        {.name = "--monkey",
         .value = "SEED",
         .help = "touch at random, the same way for the same seed, checking the trace's "
                 "invariants (time never goes back, scenes follow the scene table, no event of "
                 "an object outside the scene, one ad card at a time); a broken one exits with 1",
         .runs = H,
         .range = "a whole number from 0 to 18446744073709551615",
         .apply =
             [](CommandLine& line, const std::string& v) {
                 std::uint64_t seed = 0;
                 // The upper bound is the whole 64-bit range, so here it is the overflow check
                 // that refuses a number too large, such as 18446744073709551616.
                 if (!wholeNumber(v, 0, std::numeric_limits<std::uint64_t>::max(), seed))
                     return false;
                 line.window.monkey = seed;
                 return true;
             }},
        {.name = "--screenshot-at",
         .value = "T:FILE.png",
         .help = "save what the player sees at game time T (the run lasts at least until T); may "
                 "be given more than once",
         .runs = H,
         .range = "T a number of seconds from 0 to 999999",
         .apply =
             [](CommandLine& line, const std::string& v) {
                 // A fresh shot for each use of the option, so one that is refused halfway never
                 // reaches the list.
                 sdl::ShotRequest shot;
                 if (!shotRequest(v, shot)) return false;
                 // Repeated options add up in the order given. A list that is not empty also makes
                 // both executables' main choose the front end over the plain headless run.
                 line.shots.push_back(shot);
                 return true;
             }},
        {.name = "--size",
         .value = "WxH",
         .help = "the window's size, or the pictures' of --screenshot-at and --stats",
         .runs = W | H,
         .range = "each side from 16 to 8192 pixels",
         .byDefault = "1280x720",
         .apply =
             [](CommandLine& line, const std::string& v) {
                 // One pair of fields serves both uses: the front end passes the same width and
                 // height to the screenshot taker.
                 return screenSize(v, line.window.width, line.window.height);
             }},
        {.name = "--fullscreen",
         .help = "start in full screen (F11 toggles it)",
         .runs = W,
         .apply = flag(&sdl::WindowOptions::fullscreen)},
        {.name = "--record",
         .value = "FILE",
         .help = "write the player's input in the --input format, to replay the game headless "
                 "frame for frame",
         .runs = W,
         .apply = text(&sdl::WindowOptions::recordFile)},
        // Headless too (render): every frame is drawn off screen at --size and counted.
        {.name = "--stats",
         .help = "print at exit when the window, the first scene frame and the first frame "
                 "with no stand-in showed, frame times per scene change, the memory held, and "
                 "what was drawn and held per frame (in screens); headless, the run is drawn off "
                 "screen at --size and counted",
         .runs = W | H,
         .apply = flag(&sdl::WindowOptions::stats)},
        {.name = "--verbose",
         .help = "print the sound library's own messages too (ALSA's, a page of them on a "
                 "machine without a sound card, before the game's one line that it runs silent)",
         .runs = W,
         .apply = flag(&sdl::WindowOptions::verbose)},
        {.name = "--quit-after",
         .value = "S",
         .help = "quit after S real seconds",
         .runs = W,
         .range = kSeconds,
         .apply = [](CommandLine& line,
                     const std::string& v) { return seconds(v, line.window.quitAfter); }},
    };
    // The game's run-state presets: the game checks the value when the run starts.
    for (const auto& [name, preset] : GameInfo::instance().presets()) {
        // The search covers the presets added so far as well as the fixed rows. A preset named
        // "scene" would make a second "--scene", and throws here before any argument is parsed.
        for (const Option& o : table)
            if (o.name == "--" + name)
                throw std::logic_error("the game's preset " + name + " is an option already");
        // Presets become ordinary rows, so the help and the parser need no case of their own for
        // them. The name is copied into the lambda, which outlives this loop.
        table.push_back({.name = "--" + name,
                         .value = preset.values,
                         .help = preset.help,
                         .runs = W | H,
                         .apply = [name = name](CommandLine& line, const std::string& v) {
                             // Presets are collected as pairs in command-line order, and one given
                             // twice is listed twice. Only an empty value is refused here.
                             line.window.presets.emplace_back(name, v);
                             return !v.empty();
                         }});
    }
    return table;
}

}  // namespace tw::app
