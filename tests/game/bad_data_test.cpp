// Broken data of every kind is refused with one line naming file, object and field; nothing
// that a data file can say ends the process any other way.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <tw/game_info.hpp>
#include <tw/scene_loader.hpp>
#include <tw/settings.hpp>
#include "game_fixture_behaviours.hpp"
#include "platform/archive/game_data.hpp"
#include "platform/headless/headless_runner.hpp"
#include "platform/headless/input_script.hpp"
#include "run_command.hpp"
#include "temp_dir.hpp"
#include "test_paths.hpp"

namespace tw::test {
namespace {

// Calls `parse` and passes when it throws an `Error` whose text contains `message` and holds no
// line break. Only a part is looked for, so a case may leave out the file name or the tail of a
// long message. `Error` has to be named by the caller, while `F` is deduced. An exception of
// another type is not caught here: it leaves the helper and GoogleTest reports it as a failure of
// the test.
template <class Error, class F>
void expectRefused(F&& parse, const std::string& message) {
    try {
        parse();
        // Reached only when `parse` returns normally. The failure is not fatal, so the cases after
        // this one still run.
        ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find(message), std::string::npos) << what;
        // Even a newline at the very end counts as a second line; whoever prints the message adds
        // its own.
        EXPECT_EQ(what.find('\n'), std::string::npos) << "more than one line: " << what;
    }
}

// Goes through limits at several levels: what the JSON parser can hold, the range of a single
// field, and what a chain of parents adds up to.
TEST(BadSceneData, NumbersOutOfRangeAndParentCirclesAreRefused) {
    const AssetIndex assets = AssetIndex::scan(kFixtures / "game/assets");
    // Each pair is a scene text and a part of its refusal. 1e400 is too big for a double, so the
    // JSON parser stops it; 1e39 is a valid double but too big for a float, so the field's range
    // has to stop it. 4294967296 is 2^32, which would become 0 if cut to 32 bits. Two nested
    // scales of 900 give 810000, past the limit of 10000, so "b" is named although its own scale
    // is accepted for "a". In the third circle "c" only leads into the loop a, b, a and is not
    // part of it.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"objects": [{"name": "a", "position": [1e400, 0]}]})",
         "scenes/05_x.json: not valid JSON: [json.exception.out_of_range.406] number overflow"},
        {R"({"objects": [{"name": "a", "position": [1e39, 0], "collider": {}}]})",
         "object \"a\": field \"position\": must hold numbers from -1000 to 1000"},
        {R"({"objects": [{"name": "a", "rotation": [0, 0, -1e300]}]})",
         "field \"rotation\": must hold numbers from -1e+06 to 1e+06"},
        {R"({"objects": [{"name": "a", "parent": "a"}]})",
         "object \"a\": field \"parent\": the parents go round in a circle (a -> a)"},
        {R"({"objects": [{"name": "a", "parent": "b"}, {"name": "b", "parent": "a"}]})",
         "object \"a\": field \"parent\": the parents go round in a circle (a -> b -> a)"},
        {R"({"objects": [{"name": "c", "parent": "a"}, {"name": "a", "parent": "b"},
                         {"name": "b", "parent": "a"}]})",
         "object \"c\": field \"parent\": the parents go round in a circle"},
        {R"({"objects": [{"name": "a", "scale": [900, 900]}, {"name": "b", "parent": "a",
                          "scale": [900, 900]}, {"name": "c", "parent": "b", "position": [900, 0]}]})",
         "object \"b\": field \"parent\": under its parents it lies more than 100000 units out or "
         "is scaled more than 10000 times"},
        {R"({"objects": [{"name": "a", "sprite": {"image": "box.svg"},
                          "animator": {"frames": ["box.svg"], "fps": 1e30}}]})",
         "object \"a\": \"animator\": field \"fps\": must be a number from 0.1 to 240"},
        {R"({"objects": [{"name": "a", "particles": {"duration": -1}}]})",
         "\"particles\": field \"duration\": must be a number from 0.001 to 3600"},
        {R"({"objects": [{"name": "a", "particles": {"burst": 100000000000000000000}}]})",
         "\"particles\": field \"burst\": must be a whole number"},
        {R"({"objects": [{"name": "a", "sprite": {"image": "box.svg", "order": 4294967296}}]})",
         "\"sprite\": field \"order\": must be a whole number from -10000 to 10000"},
        {R"({"objects": [{"name": "a", "sprite": {"image": "box.svg", "color": [1, 1, 1, 2000]}}]})",
         "\"sprite\": field \"color\": must hold numbers from -1000 to 1000"},
        {R"({"objects": [{"name": "a", "audio": {"clip": "beep.ogg", "volume": 1.5}}]})",
         "\"audio\": field \"volume\": must be a number from 0 to 1"},
        {R"({"objects": [{"name": "a", "text": {"size": 0}}]})",
         "\"text\": field \"size\": must be a number from 0.01 to 100"},
        {R"({"objects": [], "paths": {"p": [[0, 0], [3e38, 1]]}})",
         "field \"paths\": p has a point beyond 1000 units"},
        {R"({"objects": [{"name": "a", "behaviours": [{"type": "StayCounter",
                          "fields": {"limit": 1e300}}]}]})",
         "field \"limit\": must be a number from -1e+09 to 1e+09"},
        {"{\"objects\": [{\"name\": \"a\xff\"}]}", "scenes/05_x.json: not valid JSON"},
    };
    for (auto [text, message] : cases) {
        // The cases share one call below, so this trace is what tells which scene text a failure
        // belongs to.
        SCOPED_TRACE(text);
        // (clang 14 captures no structured binding: the text is captured by a name of its own)
        expectRefused<SceneFileError>(
            [&, &scene = text] { parseScene(scene, "scenes/05_x.json", assets); }, message);
    }
}

// The end scene, as a hand edit might break it.
TEST(BadSceneData, TheEndScenesBehaviourKeepsItsRangeAndIsNotOnTheCloudItCopies) {
    const AssetIndex assets = AssetIndex::scan(kGame / "assets");
    const std::string text = readWhole(kGame / "scenes/13_end.json");
    // Returns a copy of the scene with the first `from` replaced by `to`. The match is literal,
    // spaces included, so a reformatted scene file fails the check in here; the text then comes
    // back unchanged instead of `replace` throwing on `npos`.
    auto edited = [&](const std::string& from, const std::string& to) {
        std::string t = text;
        const auto at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) t.replace(at, from.size(), to);
        return t;
    };
    auto parse = [&](const std::string& t) {
        return parseScene(t, "scenes/13_end.json", assets, includesFrom(kGame / "scenes"));
    };
    // The untouched scene must load first, so that the refusals below can only come from the
    // edits.
    EXPECT_NO_THROW(parse(text));
    // 0 lies just under the lowest allowed value of 1.
    expectRefused<SceneFileError>([&] { parse(edited("\"maxtime\": 5", "\"maxtime\": 0")); },
                                  "scenes/13_end.json: object \"ender\": field \"maxtime\": must "
                                  "be from 1 to 600 for endscene");
    expectRefused<SceneFileError>(
        [&] {
            // Puts the behaviour on the very object it copies, by adding a field right after the
            // name.
            parse(edited("\"name\": \"clouds\",",
                         "\"name\": \"clouds\", \"behaviours\": [\"endscene\"],"));
        },
        "scenes/13_end.json: object \"clouds\": field \"behaviours\": endscene copies the object "
        "it is on");
}

// The gate's words are the one text the game shows grown-ups: each digit needs its own name.
TEST(BadSceneData, TheGatesWordsNameEachDigitOnce) {
    const AssetIndex assets = AssetIndex::scan(kGame / "assets");
    const std::string gate = readWhole(kGame / "scenes/common/parental_gate.json");
    const std::string words = "zero one two three four five six seven eight nine";
    // An assert, because the lambda below replaces at the position it finds, and `replace` throws
    // when that position is `npos`.
    ASSERT_NE(gate.find(words), std::string::npos);
    auto parse = [&](const std::string& to) {
        std::string edited = gate;
        // The two extra characters are the quotes around the list, so the whole JSON value is
        // swapped and `to` has to bring quotes of its own.
        edited.replace(edited.find("\"" + words + "\""), words.size() + 2, to);
        // Hands out the edited gate for its one path and the game's real file for any other
        // include, so the menu scene is otherwise read as it stands.
        const auto reader = [&](const std::string& path) {
            return path == "common/parental_gate.json" ? edited
                                                       : includesFrom(kGame / "scenes")(path);
        };
        return parseScene(readWhole(kGame / "scenes/00_menu.json"), "scenes/00_menu.json", assets,
                          reader);
    };
    // Swapping the list for itself must load, which shows that the edit alone does no harm.
    EXPECT_NO_THROW(parse("\"" + words + "\""));
    // The part the refusals share. It stops at the open bracket, where each case adds its own
    // reason. It names the included file the gate comes from, while the scene that includes it is
    // put in front.
    const std::string message =
        "object \"parentalgate\" (from scenes/common/parental_gate.json): field \"words\": must "
        "be ten different words separated by spaces, the names of the digits 0 to 9 in order (";
    // The second list does have ten words, but "six" stands where "seven" should, so counting
    // words is not enough to catch it.
    for (auto [to, given] :
         {std::pair{"\"zero one two three four five six seven eight\"", "9 words given"},
          std::pair{"\"zero one two three four five six six eight nine\"", "\"six\" twice"},
          std::pair{"\"\"", "0 words given"}}) {
        SCOPED_TRACE(to);
        expectRefused<SceneFileError>(
            [&, &text = to] { parse(text); },
            "scenes/00_menu.json: " + message + given + ") for ParentalGate");
    }
    // Without the field at all: the gate would ask nothing a grown-up can read.
    std::string none = gate;
    const auto at = none.find("\"fields\"");
    // Cuts from the quote before `fields` up to and including the first closing brace. This works
    // as long as the fields hold no nested object, whose brace would end the cut too early.
    none.replace(at, none.find('}', at) + 1 - at, "\"fields\": {}");
    expectRefused<SceneFileError>(
        [&] {
            // The reader ignores the path it is asked for, as the gate is the only include of this
            // small scene.
            parseScene(R"({"include": ["common/parental_gate.json"], "objects": []})",
                       "scenes/05_x.json", assets, [&](const std::string&) { return none; });
        },
        "scenes/05_x.json: " + message + "0 words given) for ParentalGate");
}

// 1e999 does not fit a double and fails in the JSON parser. -1e300 and 1e20 do fit, so the checks
// of the fields themselves have to refuse them.
TEST(BadSettings, NumbersBeyondRangeAreRefusedByName) {
    expectRefused<SettingsError>(
        [] { Settings::parse(R"({"volume": 1e999})", "settings.json"); },
        "settings.json: not valid JSON: [json.exception.out_of_range.406]");
    expectRefused<SettingsError>(
        [] { Settings::parse(R"({"latencySeconds": -1e300})", "settings.json"); },
        "settings.json: field \"latencySeconds\": must be a number of seconds from 0 to 60");
    expectRefused<SettingsError>(
        [] { Settings::parse(R"({"headlessCardFrames": 1e20})", "settings.json"); },
        "field \"headlessCardFrames\": must be a whole number of frames");
}

// nlohmann's parser keeps the last of two keys; every file the game reads refuses the second.
TEST(BadData, AKeyGivenTwiceInOneObjectIsRefusedInEveryFileTheGameReads) {
    const AssetIndex assets = AssetIndex::scan(kFixtures / "game/assets");
    // If the last key won, this text would quietly read as a gate switched off.
    expectRefused<SettingsError>(
        [] {
            Settings::parse(R"({"parentalGate": true, "parentalGate": false})", "settings.json");
        },
        "settings.json: key \"parentalGate\" is given twice in one object");
    expectRefused<SceneFileError>(
        [&] { parseScene(R"({"objects": [], "objects": []})", "scenes/05_x.json", assets); },
        "scenes/05_x.json: key \"objects\" is given twice");
    expectRefused<SceneFileError>(
        [&] {
            // The repeat sits two objects deep, so looking at the top level alone would miss it.
            parseScene(R"({"objects": [{"name": "a", "sprite": {"image": "box.svg",
                           "order": 1, "order": 2}}]})",
                       "scenes/05_x.json", assets);
        },
        "scenes/05_x.json: key \"order\" is given twice");
    // The repeat is in the included file this time, and the message must name that file as well as
    // the scene that asked for it.
    TempDir dir("twice_include");
    dir.write("stock.json", R"({"objects": [{"name": "s", "tag": "a", "tag": "b"}]})");
    expectRefused<SceneFileError>(
        [&] {
            parseScene(R"({"include": "stock.json", "objects": []})", "scenes/05_x.json", assets,
                       includesFrom(dir.path()));
        },
        "scenes/stock.json (included by scenes/05_x.json): key \"tag\" is given twice");
    // The same key in two objects, or in an object and the one inside it, is no repeat.
    EXPECT_NO_THROW(Settings::parse(R"({"volume": 0.5})", "settings.json"));
    // `name` stands in two neighbouring objects, and `text` is both a field of the object and a
    // key inside that field's value. Keys therefore have to be compared per object, not per file.
    EXPECT_NO_THROW(parseScene(R"({"objects": [{"name": "a", "text": {"text": "a"}},
                                               {"name": "b", "text": {"text": "b"}}]})",
                               "scenes/05_x.json", assets));
}

TEST(BadInputScript, ControlBytesAndTimesBeyondTheRunAreRefusedWithTheirLine) {
    const std::pair<std::string, const char*> cases[] = {
        {std::string("0.1 release\n0.2 tap a\0b\n", 22), "in.txt:2: control byte 0x00"},
        {"0.1 press 1 2\x07\n", "in.txt:1: control byte 0x07"},
        {"1e400 release\n", "in.txt:1: expected a time in seconds"},
        {"0.1 press 1e39 0\n", "in.txt:1: press needs 2 numbers"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        expectRefused<InputScriptError>([&script = text] { parseInputScript(script, "in.txt"); },
                                        message);
    }
    // Tabs and carriage returns are control bytes too, but must pass as indent and line ending.
    EXPECT_NO_THROW(parseInputScript("0.1 press 1 2\r\n\t0.2 release\r\n", "in.txt"));

    // The parser is given only the text and its name, so it cannot know how long the run lasts. A
    // time after the end is therefore checked through a whole run: 3 s against a run of 1 s.
    TempDir dir("bad_input");
    RunOptions o;
    o.scene = 4;
    o.seconds = 1;
    o.data = openGameData(kFixtures / "plain");
    o.inputFile = dir.write("late.txt", "0.5 press 0 0\n3 release\n");
    std::ostringstream out, err;
    EXPECT_EQ(runHeadless(o, out, err), 2);
    EXPECT_NE(err.str().find("late.txt:2: the time 3 s lies after the end of the run (1 s)"),
              std::string::npos)
        << err.str();
}

}  // namespace
}  // namespace tw::test

namespace tw::test {
namespace {

// Exit 2 for bad data or arguments, with the allowed range; never a signal.
TEST(BadArguments, SizeAndSecondsSayTheirRangeAndBrokenScenesExitWith2) {
    // Runs the built program as a process of its own, because an exit code, or an end by signal,
    // can only be seen from outside.
    const std::string exe = TW_HEADLESS_EXE;
    int code = 0;
    std::string out = shell(exe + " --scene 0 --size 10x10", code);
    EXPECT_EQ(code, 2);
    EXPECT_NE(out.find("bad value for --size: 10x10 (each side from 16 to 8192 pixels)"),
              std::string::npos)
        << out;
    out = shell(exe + " --scene 0 --seconds 1e400", code);
    EXPECT_EQ(code, 2);
    EXPECT_NE(out.find("(a number of seconds from 0 to 999999)"), std::string::npos) << out;

    TempDir dir("bad_scene_exit");
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "assets");
    dir.write("scenes/00_boot.json", R"({"objects": [{"name": "a", "position": [1e39, 0]}]})");
    out = shell(exe + " --scene 0 --seconds 1 --data " + dir.path().string(), code);
    EXPECT_EQ(code, 2);
    // Compares the whole output, so nothing else may be printed, not even about the other scenes
    // this folder lacks.
    EXPECT_EQ(out,
              "scenes/00_boot.json: object \"a\": field \"position\": must hold numbers from "
              "-1000 to 1000\n");
    dir.write("settings.json", R"({"volume": 1e999})");
    // The scene is made valid again, which leaves the settings file as the one that cannot be
    // parsed.
    dir.write("scenes/00_boot.json", R"({"objects": []})");
    out = shell(exe + " --scene 0 --seconds 1 --data " + dir.path().string(), code);
    EXPECT_EQ(code, 2);
    EXPECT_NE(out.find("settings.json: not valid JSON"), std::string::npos) << out;
}

}  // namespace
}  // namespace tw::test

namespace tw::test {
namespace {

// A data folder that lacks the file of any index the scene table can reach is refused at start,
// naming the index, by a run and by --check-scenes alike; it never runs into a blank screen.
TEST(BadSceneData, AMissingSceneFileOfTheTableIsRefusedAtStart) {
    const std::string exe = TW_HEADLESS_EXE;
    TempDir dir("missing_scene");
    // The assets are only read, so a link will do. The scenes are copied because the loop renames
    // them, and the game's own folder must stay as it is.
    std::filesystem::create_directory_symlink(kGame / "assets", dir / "assets");
    std::filesystem::copy(kGame / "scenes", dir / "scenes",
                          std::filesystem::copy_options::recursive);
    int code = 0;
    // The full copy must pass before anything is moved, or the refusals below would prove nothing.
    const std::string whole = shell(exe + " --check-scenes --data " + dir.path().string(), code);
    ASSERT_EQ(code, 0) << whole;
    for (const auto& [index, entry] : GameInfo::instance().scenes()) {
        SCOPED_TRACE(index);
        char name[8];
        // Scene files start with their index in two digits, so index 5 is looked up as "05_".
        std::snprintf(name, sizeof name, "%02d", index);
        std::filesystem::path file;
        for (const auto& f : std::filesystem::directory_iterator(dir / "scenes"))
            if (f.path().filename().string().rfind(name + std::string("_"), 0) == 0)
                file = f.path();
        // Renaming an empty path would throw, so a missing file ends the test here with a clear
        // failure.
        ASSERT_FALSE(file.empty());
        // The suffix goes after `.json`, so the name still starts with the index but no longer
        // fits the pattern in the message.
        const std::string moved = file.string() + ".away";
        std::filesystem::rename(file, moved);
        const std::string line = "scene index " + std::to_string(index) + " (" + entry.name +
                                 ") has no scene file (scenes/" + name + "_*.json)\n";
        EXPECT_EQ(shell(exe + " --scene 0 --seconds 1 --data " + dir.path().string(), code), line);
        EXPECT_EQ(code, 2);
        EXPECT_EQ(shell(exe + " --check-scenes --data " + dir.path().string(), code), line);
        EXPECT_EQ(code, 2);
        // Put back before the next index, so that one file at a time is missing. The checks above
        // are not fatal, so a failed one still gets here.
        std::filesystem::rename(moved, file);
    }
}

}  // namespace
}  // namespace tw::test
