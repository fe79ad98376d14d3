/*
 * Parses JSON through nlohmann's parser, with a callback that watches keys as they arrive and
 * reports failures under the file's name.
 */
#include "json_text.hpp"

#include <unordered_set>
#include <vector>

namespace tw {

nlohmann::json parseJsonText(const std::string& text, const std::string& file) {
    using nlohmann::json;
    // The keys of each object still open, innermost last.
    std::vector<std::unordered_set<std::string>> open;
    // Each object has its own set, so {"a": {"a": 1}} passes while {"a": 1, "a": 2} throws at the
    // second key.
    const json::parser_callback_t keys = [&](int, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::object_start) open.emplace_back();
        if (event == json::parse_event_t::object_end && !open.empty()) open.pop_back();
        if (event == json::parse_event_t::key && !open.empty() &&
            !open.back().insert(parsed.get<std::string>()).second)
            throw JsonTextError(file + ": key \"" + parsed.get<std::string>() +
                                "\" is given twice in one object");
        return true;
    };
    try {
        return json::parse(text, keys);
    } catch (const json::exception& e) {  // a number beyond double range is out_of_range
        // The duplicate-key error is no json::exception, so it passes this handler without being
        // wrapped again.
        throw JsonTextError(file + ": not valid JSON: " + e.what());
    }
}

}  // namespace tw
