// Monkey play: each invariant it checks catches its break, and a seeded run repeats exactly.
#include "platform/headless/monkey.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include <tw/game_info.hpp>
#include "chain/scene_table.hpp"
#include "engine_fixture.hpp"
#include "headless_trace.hpp"

namespace tw::test {
namespace {

class MonkeyTest : public EngineFixture {
  protected:
    // Each call feeds its lines to a new Monkey, so a break found in one case cannot carry over
    // into the next; an empty result means nothing broke.
    std::string after(std::initializer_list<std::string> lines) {
        Monkey monkey(engine, 1, scenes::dustWiping);
        for (const std::string& l : lines) monkey.observe(l);
        return monkey.broken();
    }
};

TEST_F(MonkeyTest, EachInvariantCatchesItsBreak) {
    // The sound lines below name this object, so it has to exist in the engine's scene; "ghost" is
    // deliberately never made.
    make("mousedown");
    const std::string afterDust =
        std::to_string(GameInfo::instance().likelyNext(scenes::dustWiping).value());
    // A clean run: boot into the stage, then along the chain, sounds of present objects, one card.
    EXPECT_EQ(after({"0.000 scene 0", "0.000 scene 2", "1.000 audio mousedown play",
                     "2.000 ad primary show-interstitial", "2.000 ad primary closed-interstitial",
                     "3.000 ad secondary show-interstitial", "9.000 scene " + afterDust}),
              "");
    // Time falls from 2.000 to 1.500 here; the sound's object exists, so the clock is the only
    // thing wrong with that line.
    EXPECT_NE(after({"0.000 scene 0", "2.000 scene 1", "1.500 audio mousedown play"})
                  .find("time went back: 1.500 audio mousedown play"),
              std::string::npos);
    // The step from 0 to 2 also passes in the clean run, which leaves 2 to 9 as the break.
    EXPECT_NE(after({"0.000 scene 0", "0.000 scene 2", "5.000 scene 9"})
                  .find("scene 2 led to 9, off the chain"),
              std::string::npos);
    EXPECT_NE(after({"0.000 scene 0", "1.000 audio ghost play"})
                  .find("audio event of ghost, which is not in scene 0"),
              std::string::npos);
    // No closed line stands between the two shows, and a card from the other network and of
    // another kind still counts as a second one.
    EXPECT_NE(after({"0.000 scene 0", "1.000 ad primary show-interstitial",
                     "1.500 ad secondary show-rewarded"})
                  .find("a second ad card over the first"),
              std::string::npos);
}

TEST(MonkeyRun, ASeedPlaysTheSameTouchesAndTheGameHoldsItsInvariants) {
    auto run = [](std::uint64_t seed) {
        RunOptions o;
        o.scene = scenes::dustWiping;
        o.seconds = 90;
        o.monkey = seed;
        return traceOfRun(o);
    };
    const std::string first = run(5);
    EXPECT_EQ(run(5), first);
    // Without this, a run that ignored its seed would pass the comparison above.
    EXPECT_NE(run(6), first);
    EXPECT_NE(first.find("audio mousedown play"), std::string::npos) << first;
}

}  // namespace
}  // namespace tw::test
