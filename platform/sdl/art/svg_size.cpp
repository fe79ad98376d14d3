#include "platform/sdl/art/svg_size.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

namespace tw::sdl {

namespace {

// The value of `name="..."` inside the tag, or empty.
std::string attribute(std::string_view tag, std::string_view name) {
    for (std::size_t at = tag.find(name); at != std::string_view::npos;
         at = tag.find(name, at + 1)) {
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
    if (end == text.c_str() || !(unit.empty() || unit == "px") || !(v > 0)) return std::nullopt;
    return v;
}

// The root element's tag, from "<svg" to before its ">".
std::optional<std::pair<std::size_t, std::size_t>> rootTag(std::string_view svg) {
    const std::size_t open = svg.find("<svg");
    if (open == std::string_view::npos) return std::nullopt;
    const std::size_t close = svg.find('>', open);
    if (close == std::string_view::npos) return std::nullopt;
    return std::make_pair(open, close);
}

// The viewBox's four numbers, when it has them and a positive size.
std::optional<std::array<float, 4>> viewBox(std::string_view tag) {
    const std::string box = attribute(tag, "viewBox");
    std::array<float, 4> v{};
    const char* p = box.c_str();
    for (float& f : v) {
        char* end = nullptr;
        f = std::strtof(p, &end);
        if (end == p) return std::nullopt;
        p = end;
        while (*p == ' ' || *p == ',') ++p;
    }
    if (!(v[2] > 0 && v[3] > 0)) return std::nullopt;
    return v;
}

}  // namespace

std::optional<Vec2> svgDeclaredSize(std::string_view svg) {
    const auto at = rootTag(svg);
    if (!at) return std::nullopt;
    const std::string_view tag = svg.substr(at->first, at->second - at->first);
    const auto w = length(attribute(tag, "width")), h = length(attribute(tag, "height"));
    if (w && h) return Vec2{*w, *h};
    if (const auto v = viewBox(tag)) return Vec2{(*v)[2], (*v)[3]};
    return std::nullopt;
}

std::string svgPart(std::string_view svg, int fullW, int fullH, int x, int y, int w, int h) {
    const auto at = rootTag(svg);
    const auto size = svgDeclaredSize(svg);
    if (!at || !size || fullW <= 0 || fullH <= 0 || w <= 0 || h <= 0) return {};
    const std::string_view tag = svg.substr(at->first, at->second - at->first);
    const std::array<float, 4> box =
        viewBox(tag).value_or(std::array<float, 4>{0, 0, size->x, size->y});
    // SDL_image fits the declared size into the asked one with one scale; the viewBox maps onto
    // the declared size.
    const double scale = std::min(fullW / double(size->x), fullH / double(size->y));
    const double perUnitX = scale * size->x / box[2], perUnitY = scale * size->y / box[3];
    char root[256];
    std::snprintf(root, sizeof root,
                  " width=\"%d\" height=\"%d\" viewBox=\"%.6f %.6f %.6f %.6f\""
                  " preserveAspectRatio=\"none\"",
                  w, h, box[0] + x / perUnitX, box[1] + y / perUnitY, w / perUnitX, h / perUnitY);
    // The root's other attributes (its namespaces, say) stay as they are.
    static const std::regex sizing(
        R"((\s)(width|height|viewBox|preserveAspectRatio)\s*=\s*("[^"]*"|'[^']*'))");
    std::string rest = std::regex_replace(std::string(tag.substr(4)), sizing, "$1");
    std::string out;
    out.reserve(svg.size() + 128);
    out.append(svg.substr(0, at->first));
    out += "<svg";
    out += root;
    out += rest;
    out.append(svg.substr(at->second));
    return out;
}

}  // namespace tw::sdl
