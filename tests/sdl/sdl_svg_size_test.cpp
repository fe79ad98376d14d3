// Reading an SVG's own size from its root element.
#include <gtest/gtest.h>

#include "platform/sdl/art/svg_size.hpp"

namespace tw::test {
namespace {

TEST(SvgSize, ComesFromWidthAndHeightElseTheViewBox) {
    struct Case {
        const char* svg;
        // Empty where the markup must yield no size at all, rather than a zero one.
        std::optional<Vec2> size;
    };
    // Width and height win over the viewBox (520 x 300, not 10 x 10); percentages fall back to its
    // last two numbers, and stroke-width must not pass for width. Centimetres with no viewBox, or
    // a viewBox of zero width, give nothing.
    const Case cases[] = {
        {R"(<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg" width="520" height="300" viewBox="0 0 10 10">)",
         Vec2{520, 300}},
        {"<svg\n  width='160px'\n  height='170px'>", Vec2{160, 170}},
        {R"(<svg width="100%" height="100%" viewBox="0 0 1600 900">)", Vec2{1600, 900}},
        {R"(<svg stroke-width="5" viewBox="10,10 120 150">)", Vec2{120, 150}},
        {R"(<svg width="5cm" height="3cm">)", std::nullopt},
        {R"(<svg viewBox="0 0 0 10">)", std::nullopt},
        {"<html></html>", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(sdl::svgDeclaredSize(c.svg), c.size) << c.svg;
}

}  // namespace
}  // namespace tw::test
