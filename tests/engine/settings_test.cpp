// Settings: the engine's own fields and the sections a game registers, read from one file;
// defaults where the file is silent; bad values named by file and field.
#include <gtest/gtest.h>

#include <tw/settings.hpp>
#include "refused_settings.hpp"

namespace tw {
namespace {

// A section as a game folder would register one.
struct TestSection {
    // These initialisers are the section's defaults: a field the JSON leaves out, or a Settings
    // built without a file, reads back exactly these values.
    std::string host = "example.org";
    bool gate = true;
    float delay = 2.0f;
    std::uint32_t count = 5;
};
// Registration runs during static initialisation, before any test body, so each parse below
// already knows the four fields. The bounds and the unit given here come back in the expected
// error texts, as in "a number of seconds from 0 to 60".
const bool testSectionRegistered = registerSettings<TestSection>({
    textSetting("testHost", &TestSection::host),
    flagSetting("testGate", &TestSection::gate),
    numberSetting("testDelay", &TestSection::delay, 0, 60, "seconds"),
    wholeSetting("testCount", &TestSection::count, 1, 10),
});

TEST(Settings, AFileOverridesOnlyWhatItNamesInTheEngineAndInEachSection) {
    ASSERT_TRUE(testSectionRegistered);
    const Settings s = Settings::parse(R"({"testHost": "org.example", "testDelay": 0.25,
                                          "volume": 0.5, "testCount": 7})",
                                       "settings.json");
    EXPECT_EQ(s.volume, 0.5f);
    // Compared with a fresh Settings instead of a literal, so a changed engine default does not
    // break this check.
    EXPECT_EQ(s.headlessCardFrames, Settings{}.headlessCardFrames);
    const TestSection& t = s.section<TestSection>();
    EXPECT_EQ(t.host, "org.example");
    EXPECT_EQ(t.delay, 0.25f);
    EXPECT_EQ(t.count, 7u);
    EXPECT_TRUE(t.gate);  // the default
    // A file that names none of a section's fields leaves it at its defaults.
    EXPECT_EQ(Settings::parse("{}", "s.json").section<TestSection>().host, "example.org");
    EXPECT_EQ(Settings{}.section<TestSection>().count, 5u);
}

TEST(Settings, ABadValueNamesTheFileAndTheField) {
    const test::RefusedSetting cases[] = {
        {"[1]", "settings.json: must hold one JSON object"},
        {"{", "settings.json: not valid JSON"},
        {R"({"Volume": 1})", "settings.json: field \"Volume\": unknown setting"},
        {R"({"volume": "loud"})", "settings.json: field \"volume\": must be a number from 0 to 1"},
        {R"({"volume": 1.5})", "field \"volume\": must be a number from 0 to 1"},
        {R"({"headlessCardFrames": 0})",
         "field \"headlessCardFrames\": must be a whole number of frames from 1 to 100000"},
        {R"({"headlessCardFrames": 2.5})", "field \"headlessCardFrames\": must be a whole number"},
        {R"({"testHost": 12})", "field \"testHost\": must be a string"},
        {R"({"testGate": "yes"})", "field \"testGate\": must be true or false"},
        {R"({"testDelay": 61})", "field \"testDelay\": must be a number of seconds from 0 to 60"},
        {R"({"testCount": -3})", "field \"testCount\": must be a whole number from 1 to 10"},
        {R"({"testCount": 11})", "field \"testCount\": must be a whole number from 1 to 10"},
    };
    test::expectRefused(cases);
}

TEST(Settings, TwoSectionsCannotTakeOneField) {
    struct Other {
        std::string host;
    };
    // TestSection took "testHost" at static initialisation and the engine itself owns "volume".
    // Both clashes are mistakes in code, hence logic_error and not the SettingsError used for bad
    // files.
    EXPECT_THROW(registerSettings<Other>({textSetting("testHost", &Other::host)}),
                 std::logic_error);
    EXPECT_THROW(registerSettings<Other>({textSetting("volume", &Other::host)}), std::logic_error);
}

TEST(Settings, AMissingFileIsFineOnlyWhenOptional) {
    // An optional file that is missing gives the defaults, here a volume of 1.
    EXPECT_EQ(Settings::load("/nonexistent/settings.json", true).volume, 1.0f);
    EXPECT_THROW(Settings::load("/nonexistent/settings.json", false), SettingsError);
}

}  // namespace
}  // namespace tw
