#pragma once
// What the SDL front end's tests share: SDL on its offscreen driver (no display needed) and
// reading pixels back from a surface.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include <tw/asset_source.hpp>

#include "platform/sdl/window/sdl_context.hpp"

namespace tw::test {

inline const std::filesystem::path kShotFixtures =
    std::filesystem::path(TW_TEST_FIXTURES) / "shots";
// The same folder as the front end reads it.
inline std::shared_ptr<const AssetSource> shotData() {
    return openFolder(kShotFixtures);
}

class OffscreenSdl : public ::testing::Test {
  protected:
    sdl::SdlContext sdl{sdl::SdlContext::Mode::Offscreen};
};

// The colour at (x, y) as 0..255 red, green, blue.
inline std::array<int, 3> rgbAt(SDL_Surface* s, int x, int y) {
    Uint32 pixel = 0;
    SDL_LockSurface(s);
    const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    const int bpp = s->format->BytesPerPixel;
    std::memcpy(&pixel, row + x * bpp, static_cast<std::size_t>(bpp));
    SDL_UnlockSurface(s);
    Uint8 r, g, b;
    SDL_GetRGB(pixel, s->format, &r, &g, &b);
    return {r, g, b};
}

inline ::testing::AssertionResult near(std::array<int, 3> got, std::array<int, 3> want,
                                       int tolerance = 3) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(got[i] - want[i]) > tolerance)
            return ::testing::AssertionFailure()
                   << "got (" << got[0] << ", " << got[1] << ", " << got[2] << "), want ("
                   << want[0] << ", " << want[1] << ", " << want[2] << ")";
    return ::testing::AssertionSuccess();
}

}  // namespace tw::test
