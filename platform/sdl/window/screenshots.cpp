#include "platform/sdl/window/screenshots.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <optional>
#include <ostream>

#include <tw/banner.hpp>
#include <tw/engine.hpp>
#include "platform/sdl/art/scene_art.hpp"
#include "platform/sdl/draw/draw_counts.hpp"
#include "platform/sdl/draw/particles.hpp"
#include "platform/sdl/draw/scene_renderer.hpp"
#include "platform/sdl/overlay/banner_view.hpp"
#include "platform/sdl/overlay/overlay_view.hpp"
#include "platform/sdl/overlay/turn_phone.hpp"
#include "platform/sdl/window/screen_insets.hpp"
#include "platform/sdl/window/sdl_context.hpp"
#include "platform/sdl/window/sdl_platform.hpp"

namespace tw::sdl {

struct ScreenshotTaker::Session {
    Session(int w, int h, std::shared_ptr<const AssetSource> data)
        : sdl(SdlContext::Mode::Offscreen),
          target(w, h),
          renderer(target.renderer, data),
          platform(nullptr, particles),
          turnPhone(std::move(data)) {}
    SdlContext sdl;
    OffscreenTarget target;
    SceneRenderer renderer;
    ParticleWorld particles;
    SdlPlatform platform;
    TurnPhone turnPhone;
    std::optional<SceneArt> art;  // when counting
    DrawCounts counts;
};

ScreenshotTaker::ScreenshotTaker(std::vector<ShotRequest> shots, int width, int height,
                                 std::shared_ptr<const AssetSource> data, int fps)
    : shots_(std::move(shots)),
      width_(width),
      height_(height),
      fps_(std::max(fps, 1)),
      data_(std::move(data)) {
    std::stable_sort(shots_.begin(), shots_.end(),
                     [](const ShotRequest& a, const ShotRequest& b) { return a.time < b.time; });
}

ScreenshotTaker::~ScreenshotTaker() = default;

// No display to ask: the screen is taken for a 6.4-inch phone's.
float ScreenshotTaker::pixelsPerDp() const {
    return phonePixelsPerDp({static_cast<float>(width_), static_cast<float>(height_)});
}

double ScreenshotTaker::lastTime() const {
    return shots_.empty() ? 0 : shots_.back().time;
}

void ScreenshotTaker::printCounts(std::ostream& out) const {
    if (session_) session_->counts.print(out);
}

void ScreenshotTaker::beforeBoot(Engine& engine, const SceneCatalog& catalog) {
    try {
        session_ = std::make_unique<Session>(width_, height_, data_);
    } catch (const SdlError& e) {
        throw RunError(std::string("screenshots: ") + e.what());
    }
    engine.camera().screen = {static_cast<float>(width_), static_cast<float>(height_)};
    engine.setPlatform(&session_->platform);
    if (counting_) session_->art.emplace(session_->renderer.rasters(), catalog, /*standIns=*/false);
}

void ScreenshotTaker::frameDone(Engine& engine) {
    if (!session_) return;
    session_->particles.advance(engine);
    cardFrames_ = engine.overlay().up() ? cardFrames_ + 1 : 0;
    const double halfFrame = 0.5 / fps_;
    if (counting_) {
        // As the window: from the frame after a scene change, the scene left behind goes and
        // the next is made while this one plays (here it is waited for, so that the counts are
        // the same on every run).
        if (engine.sceneIndex() == drawnScene_) {
            session_->art->warmNext(engine, 1e9);
            session_->renderer.rasters().finishBackground();
        } else {
            session_->art->sceneChanged(engine);
        }
        session_->art->letGo();
        drawnScene_ = engine.sceneIndex();
        session_->renderer.draw(engine, &session_->particles);
        session_->counts.frame(engine.sceneIndex(), session_->renderer.lastFill(),
                               session_->renderer.heldBytes(), session_->renderer.screenPixels());
    }
    bool drawn = false;  // a shot draws on its own, over what the counting drew
    while (next_ < shots_.size() && engine.time() + halfFrame >= shots_[next_].time - 1e-9) {
        const ShotRequest& shot = shots_[next_++];
        // Upright, the player sees the turn picture; the run's clock goes on regardless, so a
        // run's trace does not depend on the shots' size.
        const bool up = upright(engine.camera().screen);
        if (up) {
            session_->turnPhone.draw(session_->target.renderer, engine.camera().screen);
        } else {
            if (!drawn) session_->renderer.drawAlone(engine, &session_->particles);
            if (const auto& banner = engine.overlay().banner())
                drawBanner(session_->target.renderer, session_->renderer.text(), *banner,
                           engine.camera().screen, pixelsPerDp());
        }
        drawn = true;
        if (const OverlayCard* card = up ? nullptr : engine.overlay().card()) {
            // Headless, frames stand in for the real seconds before the close button shows.
            const bool closeShown = static_cast<float>(cardFrames_) / static_cast<float>(fps_) >=
                                    card->closeButtonAfter;
            drawOverlay(session_->target.renderer, session_->renderer.text(), *card,
                        engine.camera().screen, pixelsPerDp(), closeShown);
        }
        SDL_RenderPresent(session_->target.renderer);
        if (IMG_SavePNG(session_->target.surface, shot.file.c_str()) != 0)
            throw RunError(shot.file + ": cannot be written: " + IMG_GetError());
    }
}

}  // namespace tw::sdl
