// The headless runner end to end: scene files, scripted input, and the trace it prints.
#include "platform/headless/headless_runner.hpp"
#include "platform/archive/game_data.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <tw/game_info.hpp>
#include "game_fixture_behaviours.hpp"
#include "platform/headless/input_script.hpp"
#include "run_command.hpp"
#include "temp_dir.hpp"
#include "test_paths.hpp"

namespace tw::test {
namespace {

// Input scripts live for the whole test program and go with it.
std::string writeTemp(const std::string& name, const std::string& text) {
    // Being a function-local static, the folder is made on the first call and shared by later
    // ones.
    static const TempDir dir("runner");
    return dir.write(name, text);
}

// Blank lines inside the text are kept, but a final newline adds no empty entry, so back() is the
// last line really printed.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// What one run left behind: the exit code, 0 for a completed run and 2 for the refused script
// below, with the trace and the error text kept apart.
struct RunResult {
    int code;
    std::string out, err;
};

// Runs the runner inside the test process, with string streams in place of the standard ones.
RunResult runIn(const std::string& fixture, int scene, double seconds,
                const std::string& script = "") {
    RunOptions o;
    o.scene = scene;
    o.seconds = seconds;
    // "-" sends the trace to the output stream passed to runHeadless instead of to a file.
    o.traceFile = "-";
    o.data = openGameData(kFixtures / fixture);
    // The script in memory: a test's input never depends on the disk. (A temporary folder
    // that filled up under load cut the longest script short once, and its rub went missing.)
    if (!script.empty()) {
        // Only a label for error messages, since the text is given directly: scene 2 gives
        // "tw_input_2.txt", the name the missing-object test looks for.
        o.inputFile = std::string("tw_input_").append(std::to_string(scene)).append(".txt");
        o.inputText = script;
    }
    std::ostringstream out, err;
    const int code = runHeadless(o, out, err);
    return {code, out.str(), err.str()};
}

TEST(HeadlessRunner, PlaysAScriptedRubAndTracesWhatHappens) {
    std::string script =
        "# pick up the cloth and rub the dust\n"
        "0.20 press-on cloth\n"
        "0.30 move-on dust 0 0\n";
    // Sixty moves 0.02 s apart, from 0.35 s to 1.53 s, so the rub ends before the release at 1.80.
    // Even steps go to -0.1 and odd ones to 0.1, making each stroke 0.2 long.
    for (int i = 0; i < 60; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%.3f move-on dust %.2f 0\n", 0.35 + i * 0.02,
                      (i % 2) ? 0.1 : -0.1);
        script += line;
    }
    script += "1.80 release\n\n2.00 tap playbtn\n";
    const RunResult run = runIn("game", 2, 2.5, script);
    ASSERT_EQ(run.code, 0) << run.err;
    const auto trace = lines(run.out);
    const std::vector<std::string> head(trace.begin(), trace.begin() + 3);
    // Scene 0 is loaded before the requested scene, and both at time 0, so the music it starts is
    // traced ahead of scene 2.
    EXPECT_EQ(head, (std::vector<std::string>{"0.000 scene 0", "0.000 audio music play",
                                              "0.000 scene 2"}));
    // Skips the six characters of a stamp such as "0.000 ", which fits times below 10 s; the run
    // lasts 2.5 s.
    auto has = [&](const std::string& suffix) {
        for (const auto& l : trace)
            if (l.size() > 6 && l.substr(6) == suffix) return true;
        return false;
    };
    EXPECT_TRUE(has("audio rubsound play"));
    EXPECT_TRUE(has("log dust gone"));
    EXPECT_TRUE(has("log dropped"));
    // The tap at 2.00 is the last event, so its answer must be the last line and the remaining
    // half second must add nothing.
    EXPECT_EQ(trace.back(), "2.000 log reset");
}

TEST(HeadlessRunner, ObjectsKeptByTheBootSceneSurviveTheLoad) {
    // The tap falls inside the 0.1 s run. If the object had not survived the load, looking up its
    // name would end the run with code 2, as in the next test.
    const RunResult run = runIn("game", 2, 0.1, "0.05 tap keeper\n");
    EXPECT_EQ(run.code, 0) << run.err;  // press-on resolves the kept object by name
}

TEST(HeadlessRunner, AScriptNamingAMissingObjectStopsWithItsLine) {
    const RunResult run = runIn("game", 2, 1, "\n0.1 press-on ghost\n");
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("tw_input_2.txt:2: no object named ghost"), std::string::npos)
        << run.err;
}

TEST(InputScript, AcceptsEveryEventKind) {
    // The tap at 1.00 is written after the move at 1.10 but comes out before it: events are sorted
    // by time, and equal times keep their written order. So press-on is 3, tap 4 and move-on 5.
    const auto events = parseInputScript(
        "0.50 press 1.25 -0.40\n0.60 move 2.00 -0.40\n0.90 release\n1.00 press-on cloth  # note\n"
        "1.10 move-on dust 0.2 0\n1.00 tap pinkbtn\n1.20 press-on card 0.5 -1\n",
        "in.txt");
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::Press);
    EXPECT_EQ(events[0].point, (Vec2{1.25f, -0.40f}));
    EXPECT_EQ(events[3].kind, InputEvent::Kind::PressOn);  // 1.00 events keep their order
    EXPECT_EQ(events[4].kind, InputEvent::Kind::Tap);
    EXPECT_EQ(events[4].target, "pinkbtn");
    EXPECT_EQ(events[5].kind, InputEvent::Kind::MoveOn);
    EXPECT_EQ(events[5].point, (Vec2{0.2f, 0}));
    EXPECT_EQ(events[3].point, (Vec2{0, 0})) << "press-on without an offset presses the object";
    EXPECT_EQ(events[6].kind, InputEvent::Kind::PressOn);
    EXPECT_EQ(events[6].point, (Vec2{0.5f, -1}));
}

TEST(InputScript, RejectsABadLineWithItsNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"0.1 release\nsoon press 1 2\n", "in.txt:2: expected a time in seconds"},
        {"0.1 poke 1 2\n", "in.txt:1: unknown event \"poke\""},
        {"0.1 press 1\n", "in.txt:1: press needs 2 numbers"},
        {"0.1 press 1 nan\n", "in.txt:1: press needs 2 numbers"},
        {"0.1 tap\n", "in.txt:1: tap needs an object name"},
        {"0.1 press-on card 1\n", "in.txt:1: press-on needs 2 numbers or none"},
        {"# c\n\n0.1 release now\n", "in.txt:3: unexpected \"now\""},
        {"-1 release\n", "in.txt:1: expected a time"},
        {"0.5\n", "in.txt:1: expected an event"},
    };
    for (auto [text, message] : cases) {
        SCOPED_TRACE(text);
        try {
            parseInputScript(text, "in.txt");
            ADD_FAILURE() << "accepted";
        } catch (const InputScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

// Both ways in: truck-workshop --headless, and the headless runner's own executable.
TEST(GameExecutable, HeadlessPrintsTheTraceOfAnySceneFile) {
    const std::string data = (kFixtures / "plain").string();
    // The first line is valid, so the reported line number must be 2 and not simply the first.
    const std::string bad = writeTemp("tw_bad_input.txt", "0.1 press 1 2\n0.2 wiggle\n");
    // The same steps run on both programs, so their traces, messages and exit codes have to agree.
    for (const std::string& exe :
         {std::string(TW_GAME_EXE) + " --headless", std::string(TW_HEADLESS_EXE)}) {
        SCOPED_TRACE(exe);
        int code = 0;
        std::string out = shell(exe + " --scene 4 --seconds 0.5 --trace - --data " + data, code);
        EXPECT_EQ(code, 0);
        // The whole output is compared, so an extra line printed by either program fails the test.
        EXPECT_EQ(lines(out),
                  (std::vector<std::string>{"0.000 scene 0", "0.000 audio music play",
                                            "0.000 scene 4", "0.000 audio hello play"}));
        out = shell(exe + " --scene 4 --seconds 1 --input " + bad + " --data " + data, code);
        EXPECT_EQ(code, 2);
        EXPECT_NE(out.find("tw_bad_input.txt:2: unknown event \"wiggle\""), std::string::npos)
            << out;
        out = shell(exe + " --scene 9 --seconds 1 --data " + data, code);
        EXPECT_EQ(code, 2);
        EXPECT_NE(out.find("no scene file for scene index 9"), std::string::npos) << out;
        // A rate of 0 would give no usable frame length, so the option is refused with the same
        // code as other bad input.
        out = shell(exe + " --fps 0 --data " + data, code);
        EXPECT_EQ(code, 2);
    }
}

// What tools list the scenes by (tools/contact_sheet.sh): the scene table, from either executable.
TEST(GameExecutable, ListsTheSceneTable) {
    for (const std::string& exe : {std::string(TW_GAME_EXE), std::string(TW_HEADLESS_EXE)}) {
        SCOPED_TRACE(exe);
        int code = 0;
        const std::vector<std::string> rows = lines(shell(exe + " --list-scenes", code));
        EXPECT_EQ(code, 0);
        // The expected count comes from the table linked into this test, so adding a scene needs
        // no change here; only the first row is fixed as text, with tabs between its columns.
        ASSERT_EQ(rows.size(), GameInfo::instance().scenes().size());
        EXPECT_EQ(rows.front(), "0\tmain menu\t1\tchain\t4.5");
    }
}

TEST(GameExecutable, TheHeadlessOneLoadsNoWindowSoundOrImageLibrary) {
    int code = 0;
    // readelf -d lists the libraries the executable itself names as needed, not those that such
    // libraries load in turn.
    const std::string needed = shell("readelf -d " + std::string(TW_HEADLESS_EXE), code);
    ASSERT_EQ(code, 0) << needed;
    // Guards the checks below: with an empty or unreadable listing every "not found" would pass
    // without proving anything.
    EXPECT_NE(needed.find("(NEEDED)"), std::string::npos) << needed;
    // Matched as parts of names, so version suffixes do not matter and "libGL" also catches longer
    // names that begin with it.
    for (const char* lib : {"libSDL2", "libGL", "libX11", "libasound", "libpng"})
        EXPECT_EQ(needed.find(lib), std::string::npos) << lib << " in\n" << needed;

    // An option of the window is refused rather than ignored.
    const std::string out = shell(std::string(TW_HEADLESS_EXE) + " --quit-after 3", code);
    EXPECT_EQ(code, 2);
    EXPECT_NE(out.find("--quit-after is an option of the window"), std::string::npos) << out;
}

}  // namespace
}  // namespace tw::test
