#pragma once
// The JSON of every file the game reads (scene files, their includes, settings.json), parsed one
// way: a key given twice in one object is refused, naming it. nlohmann's parser keeps the last
// one, so {"parentalGate": true, "parentalGate": false} would turn the gate off unseen.
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace tw {

struct JsonTextError : std::runtime_error {
    explicit JsonTextError(const std::string& what) : std::runtime_error(what) {}
};

// Throws JsonTextError: "FILE: not valid JSON: ..." or "FILE: key "K" is given twice in one
// object".
nlohmann::json parseJsonText(const std::string& text, const std::string& file);

}  // namespace tw
