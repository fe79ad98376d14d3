// Settings: defaults in one place, a file overriding some, bad values named by file and field.
#include <tw/settings.hpp>

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(Settings, AFileOverridesOnlyWhatItNames) {
    const Settings s = Settings::parse(R"({"applicationId": "org.example.trucks", "fillRate": 0.25,
                                          "childDirected": true, "seed": 7,
                                          "parentalGate": false})",
                                       "settings.json");
    EXPECT_FALSE(s.parentalGate);
    EXPECT_TRUE(Settings{}.parentalGate);
    EXPECT_EQ(s.applicationId, "org.example.trucks");
    EXPECT_EQ(s.fillRate, 0.25f);
    EXPECT_EQ(s.seed, 7u);
    EXPECT_EQ(s.secondaryGameId, Settings{}.secondaryGameId);
    EXPECT_EQ(s.storeHost, Settings{}.storeHost);
}

TEST(Settings, ABadValueNamesTheFileAndTheField) {
    const std::pair<const char*, const char*> cases[] = {
        {"[1]", "settings.json: must hold one JSON object"},
        {"{", "settings.json: not valid JSON"},
        {R"({"fillrate": 1})", "settings.json: field \"fillrate\": unknown setting"},
        {R"({"fillRate": 1.5})", "field \"fillRate\": must be a number from 0 to 1"},
        {R"({"volume": "loud"})", "field \"volume\": must be a number from 0 to 1"},
        {R"({"childDirected": "yes"})", "field \"childDirected\": must be true or false"},
        {R"({"seed": -3})", "field \"seed\": must be a whole number"},
        {R"({"latencySeconds": 1000})", "field \"latencySeconds\": must be a number of seconds"},
        {R"({"headlessCardFrames": 0})",
         "field \"headlessCardFrames\": must be a whole number of frames"},
        {R"({"bannerId": 12})", "field \"bannerId\": must be a string"},
    };
    for (auto [text, message] : cases) {
        SCOPED_TRACE(text);
        try {
            Settings::parse(text, "settings.json");
            ADD_FAILURE() << "accepted";
        } catch (const SettingsError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

TEST(Settings, AMissingFileIsFineOnlyWhenOptional) {
    EXPECT_EQ(Settings::load("/nonexistent/settings.json", true).volume, 1.0f);
    EXPECT_THROW(Settings::load("/nonexistent/settings.json", false), SettingsError);
}

}  // namespace
}  // namespace tw
