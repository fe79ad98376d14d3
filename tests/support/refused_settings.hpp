#pragma once
// The settings tests' one loop over a table of bad files: each text is refused with a
// SettingsError whose message holds the words the case gives (the file and the field, say).
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <utility>

#include <tw/settings.hpp>

namespace tw::test {

// A file's text, and words the message refusing it must hold.
using RefusedSetting = std::pair<const char*, const char*>;

inline void expectRefused(std::span<const RefusedSetting> cases) {
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        try {
            Settings::parse(text, "settings.json");
            ADD_FAILURE() << "accepted";
        } catch (const SettingsError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

}  // namespace tw::test
