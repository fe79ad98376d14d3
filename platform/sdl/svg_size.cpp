/*
 * Scans the text of the first svg tag directly, with no XML parser. Attribute values are cut out
 * as text and then turned into numbers. Width and height count only as a pair: if either is
 * missing or unusable, both are dropped for the viewBox.
 */
#include "platform/sdl/svg_size.hpp"

#include <cstdlib>
#include <string>

namespace tw::sdl {

namespace {

// The value of `name="..."` inside the tag, or empty.
std::string attribute(std::string_view tag, std::string_view name) {
    for (std::size_t at = tag.find(name); at != std::string_view::npos;
         at = tag.find(name, at + 1)) {
        // Keeps a longer name from matching by its tail: in stroke-width="2" width="40" the first
        // hit follows a '-', so the search goes on to the second and gives 40.
        const bool wordStart = at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\n' ||
                                          tag[at - 1] == '\t' || tag[at - 1] == '\r');
        std::size_t p = at + name.size();
        while (p < tag.size() && tag[p] == ' ') ++p;
        if (!wordStart || p >= tag.size() || tag[p] != '=') continue;
        ++p;
        while (p < tag.size() && tag[p] == ' ') ++p;
        if (p >= tag.size() || (tag[p] != '"' && tag[p] != '\'')) continue;
        const std::size_t end = tag.find(tag[p], p + 1);
        if (end == std::string_view::npos) return {};
        return std::string(tag.substr(p + 1, end - p - 1));
    }
    return {};
}

// A length in user units: a plain number or one in px; other units are not ours to guess.
std::optional<float> length(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    const std::string unit(end);
    // "100%" leaves "%" as its unit and is refused, which sends the caller to the viewBox. Written
    // as !(v > 0), the test refuses NaN too.
    if (end == text.c_str() || !(unit.empty() || unit == "px") || !(v > 0)) return std::nullopt;
    return v;
}

}  // namespace

std::optional<Vec2> svgDeclaredSize(std::string_view svg) {
    const std::size_t open = svg.find("<svg");
    if (open == std::string_view::npos) return std::nullopt;
    const std::size_t close = svg.find('>', open);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view tag = svg.substr(open, close - open);
    const auto w = length(attribute(tag, "width")), h = length(attribute(tag, "height"));
    if (w && h) return Vec2{*w, *h};
    const std::string box = attribute(tag, "viewBox");
    float v[4];
    const char* p = box.c_str();
    // "0 0 24 12" gives 24 by 12. With fewer than four numbers, or no viewBox, strtof consumes
    // nothing and there is no size.
    for (float& f : v) {
        char* end = nullptr;
        f = std::strtof(p, &end);
        if (end == p) return std::nullopt;
        p = end;
        while (*p == ' ' || *p == ',') ++p;
    }
    if (!(v[2] > 0 && v[3] > 0)) return std::nullopt;
    return Vec2{v[2], v[3]};
}

}  // namespace tw::sdl
