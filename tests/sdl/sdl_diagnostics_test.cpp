// On Android stderr reaches nothing: the front end points the diagnostics at SDL's log, which
// reaches logcat. What the front end says about a picture it cannot draw goes there too.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <tw/log.hpp>
#include "platform/sdl/art/raster_cache.hpp"
#include "platform/sdl/window/sdl_context.hpp"
#include "sdl_test_support.hpp"

namespace tw::test {
namespace {

class ThroughSdlsLog : public OffscreenSdl {
  protected:
    ThroughSdlsLog() {
        SDL_LogGetOutputFunction(&before_, &beforeData_);
        SDL_LogSetOutputFunction(
            [](void* into, int category, SDL_LogPriority, const char* message) {
                if (category == SDL_LOG_CATEGORY_APPLICATION)
                    static_cast<std::vector<std::string>*>(into)->emplace_back(message);
            },
            &logged);
        sdl::logThroughSdl();
    }
    ~ThroughSdlsLog() override {
        setDiagnosticSink(nullptr);
        SDL_LogSetOutputFunction(before_, beforeData_);
    }
    std::vector<std::string> logged;

  private:
    SDL_LogOutputFunction before_ = nullptr;
    void* beforeData_ = nullptr;
};

TEST_F(ThroughSdlsLog, EachLineIsOneMessageOfSdlsLog) {
    diagnose("error: Paint on gun: bad index");
    diagnostics() << "frames: " << 60 << "\n";
    sdl::OffscreenTarget target{32, 32};
    sdl::RasterCache cache(target.renderer, shotData());
    EXPECT_EQ(cache.texture("none.svg", {8, 8}), nullptr);
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_EQ(logged[0], "error: Paint on gun: bad index");
    EXPECT_EQ(logged[1], "frames: 60");
    EXPECT_NE(logged[2].find("none.svg"), std::string::npos) << logged[2];
}

}  // namespace
}  // namespace tw::test
