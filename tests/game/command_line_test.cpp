// The command line of both executables, made from one table: what each one's --help lists is
// exactly what it takes, and every refusal says what is wrong.
#include "app/command_line.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace tw::app {
namespace {

// What one parse leaves behind. An empty code means the arguments were accepted and the run may
// start, 0 is the answer to --help and 2 a refusal.
struct Parsed {
    std::optional<int> code;
    std::string out, err;
    CommandLine line;
};

// Takes args by value because the program name has to go in front as argv[0], and because argv
// needs writable characters. The insertion comes before the pointers are collected: changing the
// vector afterwards could move the strings and leave argv dangling.
Parsed parse(Program program, std::vector<std::string> args) {
    args.insert(args.begin(), programName(program));
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    Parsed p;
    std::ostringstream out, err;
    p.code =
        parseCommandLine(program, static_cast<int>(argv.size()), argv.data(), p.line, out, err);
    p.out = out.str();
    p.err = err.str();
    return p;
}

// The options a help text lists: every line "  --name ...".
std::set<std::string> listed(const std::string& help) {
    std::set<std::string> names;
    std::istringstream in(help);
    // In "  --scene N" the search from index 2 finds the space at 9, so 9 - 2 = 7 characters give
    // "--scene". A name that ends its line has no such space; the count is then huge and substr
    // stops at the end of the line.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("  --", 0) == 0) names.insert(line.substr(2, line.find(' ', 2) - 2));
    return names;
}

// Tells an option this run doesn't know from one it knows but can't use yet, for instance for want
// of a value. Only "unknown option" has to open the message; the other two phrases follow the
// option's name, so they are looked for anywhere.
bool refusedAsUnknownOrForAnotherRun(const std::string& err) {
    return err.rfind("unknown option", 0) == 0 || err.find("is an option of") != err.npos ||
           err.find("does nothing with") != err.npos;
}

TEST(CommandLine, EachHelpListsExactlyTheOptionsItsProgramTakesInHundredColumns) {
    for (Program program : {GameProgram, HeadlessProgram}) {
        SCOPED_TRACE(programName(program));
        const std::string help = helpText(program);
        std::istringstream in(help);
        for (std::string line; std::getline(in, line);) EXPECT_LE(line.size(), 100u) << line;

        // Taken: in some run of this program, the option is not refused as unknown or as
        // another run's (it may still want a value or --seconds).
        std::set<std::string> taken;
        for (const Option& o : optionTable()) {
            // The game refuses headless options when they stand alone, so it also gets each one
            // after --headless. The headless program needs no such switch and would refuse it. One
            // accepted try is enough to count the option as taken.
            std::vector<std::vector<std::string>> tries = {{o.name}, {"--check-scenes", o.name}};
            if (program == GameProgram) tries.push_back({"--headless", o.name});
            for (const auto& args : tries)
                if (!refusedAsUnknownOrForAnotherRun(parse(program, args).err))
                    taken.insert(o.name);
        }
        // Fails both ways: for an option that is listed but refused, and for one that is taken but
        // not listed.
        EXPECT_EQ(listed(help), taken);
        // Equal sets could both lack an option, so a few are asked for by name.
        for (const char* name : {"--monkey", "--seconds", "--truck", "--check-scenes"})
            EXPECT_TRUE(taken.count(name)) << name;
        EXPECT_EQ(taken.count("--headless"), program == GameProgram ? 1u : 0u);
        EXPECT_EQ(taken.count("--quit-after"), program == GameProgram ? 1u : 0u);
        EXPECT_TRUE(taken.count("--stats"));  // headless, it counts what is drawn

        const Parsed asked = parse(program, {"--help"});
        EXPECT_EQ(asked.code, 0);
        EXPECT_EQ(asked.out, help);
    }
    // Each program names itself.
    EXPECT_EQ(helpText(HeadlessProgram).rfind("usage: truck-workshop-headless ", 0), 0u);
    // Looks for the other program's name followed by an option; a bare mention of it would pass.
    EXPECT_EQ(helpText(GameProgram).find("truck-workshop-headless --"), std::string::npos);
}

TEST(CommandLine, RefusesWhatARunCannotTakeAndSaysWhy) {
    struct Case {
        Program program;
        std::vector<std::string> args;
        std::string message;  // the start of the one line on stderr
    };
    const Program G = GameProgram, H = HeadlessProgram;
    // Cases with two faults pin which one is reported: "--quit-after 3 --seconds x" must name the
    // option of the other run, not the bad number. An empty value and a missing last argument both
    // count as "needs a value", while " 1" and "1e3" are bad values, as a whole number may have
    // neither a leading space nor an exponent.
    const std::vector<Case> cases = {
        {H, {}, "a headless run needs --seconds T"},
        {H, {"--scene", "2"}, "a headless run needs --seconds T"},
        {G, {"--headless", "--scene", "2"}, "a headless run needs --seconds T"},
        {H, {"--seconds", "1", "--scene", ""}, "--scene needs a value: a whole number from 0"},
        {H, {"--seconds", "1", "--scene"}, "--scene needs a value"},
        {H, {"--seconds", ""}, "--seconds needs a value: a number of seconds"},
        {H, {"--seconds", "1", "--trace", ""}, "--trace needs a value: FILE|-"},
        {H, {"--seconds", "1", "--truck", ""}, "--truck needs a value: pink|red|green"},
        {H, {"--seconds", "1", "--scene", "-1"}, "bad value for --scene: -1 (a whole number"},
        {H, {"--seconds", "1", "--scene", " 1"}, "bad value for --scene"},
        {H, {"--seconds", "1", "--scene", "1e3"}, "bad value for --scene"},
        {H, {"--seconds", "1", "--scene", "1000001"}, "bad value for --scene"},
        {H, {"--seconds", "nan"}, "bad value for --seconds: nan (a number of seconds"},
        {H, {"--seconds", "1e400"}, "bad value for --seconds"},
        {H, {"--seconds", "1", "--fps", "0"}, "bad value for --fps: 0 (a whole number from 1"},
        {H,
         {"--seconds", "1", "--size", "10x10"},
         "bad value for --size: 10x10 (each side from 16 to 8192 pixels)"},
        {H, {"--seconds", "1", "--monkey", "-3"}, "bad value for --monkey"},
        {H, {"--seconds", "1", "--screenshot-at", ":a.png"}, "bad value for --screenshot-at"},
        {H, {"--seconds", "1", "--screenshot-at", "1:"}, "bad value for --screenshot-at"},
        {H, {"--seconds", "1", "--quit-after", "3"}, "--quit-after is an option of the window"},
        {H, {"--quit-after", "3", "--seconds", "x"}, "--quit-after is an option of the window"},
        {G,
         {"--quit-after", "3", "--headless", "--seconds", "1"},
         "--quit-after is an option of the window"},
        {H, {"--seconds", "1", "--headless"}, "unknown option --headless"},
        {H, {"--seconds", "1", "--sceen", "1"}, "unknown option --sceen"},
        {G, {"--seconds", "1"}, "--seconds is an option of a headless run"},
        {G, {"--monkey", "3"}, "--monkey is an option of a headless run"},
        {G, {"--check-scenes", "--scene", "1"}, "--scene does nothing with --check-scenes"},
    };
    for (const Case& c : cases) {
        // Quotes each argument so that empty ones and leading spaces show in a failure.
        std::string shown = programName(c.program);
        for (const std::string& a : c.args) shown += " '" + a + "'";
        SCOPED_TRACE(shown);
        const Parsed p = parse(c.program, c.args);
        // An accepted command line leaves the code empty, which is unequal to 2, so it fails here
        // too.
        EXPECT_EQ(p.code, 2);
        EXPECT_EQ(p.err.rfind(c.message, 0), 0u) << p.err;
        EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1) << p.err;
    }
}

TEST(CommandLine, StoresEachValueWhereItsRunReadsIt) {
    // The --monkey value is the largest unsigned 64-bit number; a detour through a signed integer
    // or a double would change it.
    Parsed p = parse(
        HeadlessProgram,
        {"--seconds",       "2.5",       "--scene",   "4",       "--truck",  "red",
         "--fps",           "30",        "--size",    "320x180", "--monkey", "18446744073709551615",
         "--screenshot-at", "1.5:a.png", "--trace",   "-",       "--data",   "d",
         "--settings",      "s.json",    "--autoplay"});
    ASSERT_EQ(p.code, std::nullopt) << p.err;
    // Taken from this first result. p is assigned anew further down, so checks through run belong
    // above that.
    const RunOptions& run = p.line.headlessRun();
    EXPECT_EQ(p.line.run, HeadlessRun);
    // 2.5, like 1.5 below, is exact in binary, so plain equality holds.
    EXPECT_EQ(run.seconds, 2.5);
    EXPECT_EQ(run.scene, 4);
    EXPECT_EQ(run.presets, (Presets{{"truck", "red"}}));
    EXPECT_EQ(run.fps, 30);
    EXPECT_EQ(p.line.window.width, 320);
    EXPECT_EQ(p.line.window.height, 180);
    EXPECT_EQ(run.monkey, std::optional<std::uint64_t>(18446744073709551615ull));
    // Stops the test here if the count is wrong, since the next lines index the first element.
    ASSERT_EQ(p.line.shots.size(), 1u);
    EXPECT_EQ(p.line.shots[0].time, 1.5);
    EXPECT_EQ(p.line.shots[0].file, "a.png");
    EXPECT_EQ(run.traceFile, "-");
    EXPECT_EQ(p.line.dataDir, "d");
    EXPECT_EQ(run.settingsFile, "s.json");
    EXPECT_TRUE(run.autoplay);

    // --autoplay-by does two things at once: it turns autoplay on and picks the hand that plays.
    p = parse(GameProgram, {"--autoplay-by", "touch", "--record", "r.txt", "--quit-after", "3"});
    ASSERT_EQ(p.code, std::nullopt) << p.err;
    EXPECT_EQ(p.line.run, WindowRun);
    EXPECT_TRUE(p.line.window.autoplay);
    EXPECT_EQ(p.line.window.demoHand, sdl::DemoHand::Touch);
    EXPECT_EQ(p.line.window.recordFile, "r.txt");
    EXPECT_EQ(p.line.window.quitAfter, 3);
    EXPECT_EQ(p.line.window.settingsFile, "");  // no option became a settings file

    p = parse(GameProgram, {"--check-scenes", "--data", "d"});
    ASSERT_EQ(p.code, std::nullopt) << p.err;
    EXPECT_EQ(p.line.run, CheckRun);
}

// README's headless section is the headless runner's --help, as tools/readme_help.sh writes it.
TEST(CommandLine, ReadmeShowsTheHeadlessHelp) {
    // If the file can't be opened the text stays empty, and the search for the marker below fails
    // the test.
    std::ifstream in(std::string(TW_GAME_DATA) + "/README.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string readme = text.str();
    // Includes the opening fence, so the help starts right after it and the search for the closing
    // fence can't find the opening one.
    const std::string begin = "<!-- truck-workshop-headless --help -->\n```\n";
    const std::size_t at = readme.find(begin);
    ASSERT_NE(at, std::string::npos) << "README.md has no " << begin;
    const std::size_t end = readme.find("```\n", at + begin.size());
    ASSERT_NE(end, std::string::npos);
    // Compared byte for byte, including the line break before the closing fence.
    EXPECT_EQ(readme.substr(at + begin.size(), end - at - begin.size()), helpText(HeadlessProgram))
        << "run tools/readme_help.sh";
}

}  // namespace
}  // namespace tw::app
