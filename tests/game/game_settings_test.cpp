// The game's settings sections (flow's and the ads'), read from the same file as the engine's.
#include "flow/game_settings.hpp"

#include <gtest/gtest.h>

#include <tw/settings.hpp>

#include "ads/ad_settings.hpp"
#include "refused_settings.hpp"

namespace tw::test {
namespace {

// Parses settings from JSON text and checks what each typed section takes from it and what is
// refused. One parsed Settings serves the engine's own fields and the sections of the game and the
// ads, and a field absent from the text keeps the default of its struct. Refusals surface as a
// SettingsError thrown by parse itself, so a bad value is caught before a section is asked for.
TEST(GameSettings, EachFolderReadsItsOwnFieldsOfTheOneFile) {
    const Settings s = Settings::parse(R"({"applicationId": "org.example.trucks", "fillRate": 0.25,
                                          "childDirected": true, "seed": 7, "volume": 0.5})",
                                       "settings.json");
    EXPECT_EQ(s.section<GameSettings>().applicationId, "org.example.trucks");
    // Compared with a default-built struct rather than a literal, so changing the default does not
    // break the test.
    EXPECT_EQ(s.section<GameSettings>().storeHost, GameSettings{}.storeHost);
    // 0.25 and 0.5 are exact in binary, so comparing the floats with == is sound.
    EXPECT_EQ(s.section<AdSettings>().fillRate, 0.25f);
    EXPECT_EQ(s.section<AdSettings>().seed, 7u);
    EXPECT_EQ(s.section<AdSettings>().secondaryGameId, AdSettings{}.secondaryGameId);
    EXPECT_EQ(s.volume, 0.5f);
    EXPECT_TRUE(s.section<GameSettings>().parentalGate);
    EXPECT_FALSE(Settings::parse(R"({"parentalGate": false})", "settings.json")
                     .section<GameSettings>()
                     .parentalGate);
}

TEST(GameSettings, ABadValueNamesTheFileAndTheField) {
    // "fillrate" differs from the real field only in case, so names are case-sensitive. The seed
    // 4294967296 is one above the largest 32-bit unsigned value.
    const RefusedSetting cases[] = {
        {R"({"fillrate": 1})", "settings.json: field \"fillrate\": unknown setting"},
        {R"({"fillRate": 1.5})", "settings.json: field \"fillRate\": must be a number from 0 to 1"},
        {R"({"childDirected": "yes"})", "field \"childDirected\": must be true or false"},
        {R"({"seed": -3})", "field \"seed\": must be a whole number from 0 to 4294967295"},
        {R"({"seed": 4294967296})", "field \"seed\": must be a whole number from 0 to 4294967295"},
        {R"({"latencySeconds": 1000})",
         "field \"latencySeconds\": must be a number of seconds from 0 to 60"},
        {R"({"bannerId": 12})", "field \"bannerId\": must be a string"},
        {R"({"storeHost": null})", "field \"storeHost\": must be a string"},
        {R"({"parentalGate": 1})", "field \"parentalGate\": must be true or false"},
    };
    // The store link goes to the store only: a host and an id of their forms, nothing else.
    const std::string host = "field \"storeHost\": must be a host name";
    const std::string id = "field \"applicationId\": must be an application id";
    const std::pair<std::string, std::string> link[] = {
        {R"({"storeHost": "evil.example\\path"})", host},
        {R"({"storeHost": ""})", host},
        {R"({"storeHost": "store.example.org/x"})", host},
        {R"({"storeHost": "a..b"})", host},
        {R"({"storeHost": ".example.org"})", host},
        {R"({"storeHost": "example.org."})", host},
        {R"({"storeHost": "ex ample.org"})", host},
        {R"({"storeHost": "ex\tample.org"})", host},
        {R"({"storeHost": "user@example.org"})", host},
        {R"({"storeHost": "example.org:8080"})", host},
        {R"({"storeHost": "example.org\nurl https://evil.example"})", host},
        {R"({"storeHost": "ex\u0000ample.org"})", host},
        {R"({"storeHost": ")" + std::string(254, 'a') + R"("})", host},
        {R"({"applicationId": "com"})", id},
        {R"({"applicationId": "com..game"})", id},
        {R"({"applicationId": "com.1game"})", id},
        {R"({"applicationId": "com._game"})", id},
        {R"({"applicationId": "com.game."})", id},
        {R"({"applicationId": "com.ga-me"})", id},
        {R"({"applicationId": "com.game&x=1"})", id},
        {R"({"applicationId": "com.game\n0.000 url x"})", id},
        {R"({"applicationId": ""})", id},
    };
    for (const auto& [text, message] : link) {
        SCOPED_TRACE(text);
        try {
            Settings::parse(text, "settings.json");
            // Reached only when parse returns without throwing; it records the failure and the
            // loop goes on to the next text.
            ADD_FAILURE() << "accepted";
        } catch (const SettingsError& e) {
            // rfind from position 0 tests for a prefix, so the message may continue after the
            // expected words.
            EXPECT_EQ(std::string(e.what()).rfind("settings.json: " + message, 0), 0u) << e.what();
            // The report must stay on one line even when the refused value itself contains a
            // newline.
            EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << e.what();
        }
    }
    // The longest accepted host: 251 letters plus ".b" make 253. The id shows that one-letter
    // parts, capitals, and digits or underscores after the first letter pass.
    const Settings fine = Settings::parse(
        R"({"storeHost": ")" + std::string(251, 'a') + R"(.b", "applicationId": "a.b_9.C"})",
        "settings.json");
    EXPECT_EQ(fine.section<GameSettings>().storeHost.size(), 253u);
    EXPECT_EQ(fine.section<GameSettings>().applicationId, "a.b_9.C");
    expectRefused(cases);
}

}  // namespace
}  // namespace tw::test
