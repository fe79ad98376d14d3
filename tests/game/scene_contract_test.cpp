// The scene table and the scene contract, over the game's real scene files: every scene of the
// table has its file and its built-in player's recipe, and every file holds what the game's
// code looks up in it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <tw/autoplay.hpp>
#include <tw/game_info.hpp>
#include <tw/scene_check.hpp>

#include "chain/scene_table.hpp"
#include "engine_fixture.hpp"
#include "platform/archive/game_data.hpp"
#include "platform/headless/headless_runner.hpp"
#include "platform/headless/scene_listing.hpp"
#include "run_command.hpp"
#include "temp_dir.hpp"
#include "test_paths.hpp"

namespace tw::test {
namespace {

// Starts from the table and asks of each entry a scene file, exactly one recipe, a showcase time
// above zero and next scenes that are themselves in the table. The checks inside the loops are
// EXPECTs under a trace naming the scene, so one run reports every incomplete entry instead of
// stopping at the first.
TEST(SceneTable, EveryIndexHasItsSceneFileItsPlayersRecipeAndItsContactSheetMoment) {
    const SceneCatalog catalog = loadCatalog(kGame);
    const auto& table = GameInfo::instance().scenes();
    ASSERT_FALSE(table.empty());
    // The indices run from 0 without a gap, so a stage left out of the table shows here.
    EXPECT_EQ(table.begin()->first, 0);
    // Indices are unique, so starting at 0 and ending at size minus one leaves no room for a hole.
    // With scenes 0 to 14, dropping 7 would leave 14 entries: the last index is still 14, but size
    // minus one is 13.
    EXPECT_EQ(table.rbegin()->first, static_cast<int>(table.size()) - 1);
    for (const auto& [index, entry] : table) {
        SCOPED_TRACE(entry.name);
        EXPECT_NE(catalog.find(index), nullptr) << "no scene file for index " << index;
        EXPECT_EQ(Autoplayer::recipes().count(index), 1u) << "no built-in player's recipe";
        EXPECT_GT(entry.showcaseAt, 0) << "no moment for the contact sheet";
        for (int next : entry.next) EXPECT_TRUE(table.count(next)) << "leads to " << next;
    }
    // The other direction: a scene file or a recipe whose index has no table entry is invisible to
    // the loop above.
    for (const auto& [index, scene] : catalog.scenes())
        EXPECT_TRUE(table.count(index)) << scene.file << " is not in the scene table";
    for (const auto& [index, recipe] : Autoplayer::recipes())
        EXPECT_TRUE(table.count(index)) << "a recipe for scene " << index << ", not in the table";
    // The chain ends where it began: the end scene leads home or to the loading scene, and the
    // stage outside the chain is reached by nothing in it.
    EXPECT_EQ(table.at(scenes::end).next, (std::vector<int>{scenes::menu, scenes::loading}));
    EXPECT_EQ(GameInfo::instance().likelyNext(scenes::end), scenes::menu);
    // The way is one-sided: this stage leads into the chain at scene 4, but no entry may lead back
    // to it.
    EXPECT_FALSE(table.at(scenes::taapaFitting).inChain);
    for (const auto& [index, entry] : table)
        for (int next : entry.next) EXPECT_NE(next, scenes::taapaFitting) << entry.name;
}

// What tools read the table by: a line per scene, tab-separated, in index order.
TEST(SceneTable, IsListedForToolsOneSceneALine) {
    std::ostringstream out;
    listScenes(out);
    std::vector<std::string> rows;
    std::istringstream in(out.str());
    for (std::string row; std::getline(in, row);) rows.push_back(row);
    // Must stop the test on a mismatch, because the rows are indexed directly below. A scene's
    // index serves as its row number only while the table has no gaps.
    ASSERT_EQ(rows.size(), GameInfo::instance().scenes().size());
    EXPECT_EQ(rows[scenes::paint], "12\tpaint\t13\tchain\t9");
    // Several next scenes share one column, joined by commas: menu and loading give "0,1".
    EXPECT_EQ(rows[scenes::end], "13\tend scene\t0,1\tchain\t3.8");
    EXPECT_EQ(rows[scenes::taapaFitting], "14\ttaapa fitting\t4\toff-chain\t2.4");
}

TEST(SceneContract, EveryGameSceneKeepsIt) {
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // problems themselves.
    EXPECT_EQ(checkScenes(loadCatalog(kGame)), std::vector<std::string>{});
}

TEST(SceneContract, NamesTheFileTheBehaviourAndTheMissingObject) {
    const AssetIndex assets = AssetIndex::scan(kGame / "assets");
    // The rename below matches the name with its quotes, seven characters, so longer names
    // containing it stay as they are. It ends because the replacement never matches the search
    // again.
    std::string text = readWhole(kGame / "scenes" / "03_tires.json");
    // Rename the bottle, as a hand edit might.
    for (std::size_t at; (at = text.find("\"botel\"")) != std::string::npos;)
        text.replace(at, 7, "\"bottle\"");
    // Parsed under a name that differs from the file read, so the prefix check below proves that
    // problems carry the name given to the parser.
    const SceneData scene =
        parseScene(text, "scenes/03_copy.json", assets, includesFrom(kGame / "scenes"));
    const auto problems = checkScene(scenes::tireWashing, scene);
    ASSERT_FALSE(problems.empty());
    for (const std::string& p : problems) EXPECT_EQ(p.rfind("scenes/03_copy.json: ", 0), 0u) << p;
    // Printing the list as one text lets a message be found wherever it stands. The printer
    // escapes quotes inside strings, hence the backslashes in the expected texts.
    const std::string all = ::testing::PrintToString(problems);
    EXPECT_NE(all.find("spraywater on \\\"stage\\\" looks up an object named \\\"botel\\\""),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("removedusttire1"), std::string::npos) << all;
}

TEST(SceneContract, CatchesDuplicatesButtonsThatDoNothingMissingIndicatorsAndPaths) {
    const AssetIndex assets = AssetIndex::scan(kGame / "assets");
    // One small scene breaks several rules at once, so finding all the messages also shows that
    // checking goes on after the first problem.
    const SceneData scene = parseScene(R"({"objects": [
        {"name": "cloth"}, {"name": "cloth"},
        {"name": "ender"},
        {"name": "homebtn", "button": {"target": "ender", "behaviour": "endscene", "method": "home"}},
        {"name": "fixingpoint", "behaviours": ["breakmirror"]}
    ]})",
                                       "scenes/02_hand.json", assets);
    const auto problems = checkScene(scenes::dustWiping, scene);
    const std::string all = ::testing::PrintToString(problems);
    EXPECT_NE(all.find("two objects are named \\\"cloth\\\""), std::string::npos) << all;
    EXPECT_NE(all.find("\\\"ender\\\" carries no endscene"), std::string::npos) << all;
    EXPECT_NE(all.find("the drag indicators need an object named \\\"dustind\\\""),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("breakmirror on \\\"fixingpoint\\\" follows a tween path named "
                       "\\\"path\\\", which the scene lacks"),
              std::string::npos)
        << all;
}

TEST(SceneContract, AButtonAimedAtNoObjectStopsTheGameBeforeItStarts) {
    const TempDir data("dangling");
    std::filesystem::create_directories(data / "scenes" / "common");
    // Assets are only linked, while scene files are written as copies, so the edit below never
    // reaches the game's own menu.
    std::filesystem::create_directory_symlink(kGame / "assets", data / "assets");
    for (const char* stock : {"common/parental_gate.json"})
        data.write(std::string("scenes/") + stock, readWhole(kGame / "scenes" / stock));
    std::string menu = readWhole(kGame / "scenes" / "00_menu.json");
    // The search starts at the first "target" field, so an earlier mention of the name is left
    // alone. If either text is absent the result is npos, which the assertion catches before the
    // replace.
    const std::size_t at = menu.find("\"mainmenu\"", menu.find("\"target\""));
    ASSERT_NE(at, std::string::npos);
    menu.replace(at, 10, "\"mainmenuu\"");
    data.write("scenes/00_menu.json", menu);
    RunOptions o;
    o.data = openGameData(data.path());
    // Keeps the run short should the bad button fail to stop it.
    o.seconds = 1;
    std::ostringstream out, err;
    EXPECT_EQ(runHeadless(o, out, err), 2);
    EXPECT_NE(err.str().find("scenes/00_menu.json: object \"playbtn\": \"button\": field "
                             "\"target\": no object named mainmenuu"),
              std::string::npos)
        << err.str();
}

class ButtonTarget : public EngineFixture {};

// The run-time counterpart of the test above: the target exists while the button is set up and is
// destroyed before the press.
TEST_F(ButtonTarget, GoneAtRunTimeThePressEndsQuietly) {
    GameObject& target = make("ender");
    GameObject& button = make("homebtn");
    button.addComponent<BoxCollider>();
    Button& b = button.addComponent<Button>();
    b.targetObject = "ender";
    b.behaviour = "endscene";
    b.method = "home";
    engine.scene().destroy(target);
    // Lets a frame pass between the destruction and the press. With the two frames after the press
    // it makes the three counted at the end.
    frames(1);
    pressAt({0, 0, 0});
    frames(2);  // the frames go on: no abort, and no bug reported (the fixture checks)
    EXPECT_EQ(engine.frameNumber(), 3u);
}

}  // namespace
}  // namespace tw::test
