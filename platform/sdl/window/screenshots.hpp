#pragma once
// `--screenshot-at T:FILE.png`: what the player would see at game time T, drawn with no display
// (SDL's offscreen driver and a software renderer) during a headless run. With `--stats` every
// frame is drawn, the rasters are kept and let go as the window does, and what was drawn and
// held is counted.
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/headless_runner.hpp"

namespace tw::sdl {

struct ShotRequest {
    double time = 0;
    std::string file;
};

class ScreenshotTaker : public RunObserver {
  public:
    // `fps` is the run's frame rate: a shot is taken on the frame nearest its time.
    ScreenshotTaker(std::vector<ShotRequest> shots, int width, int height,
                    std::shared_ptr<const AssetSource> data, int fps);
    ~ScreenshotTaker() override;

    // Draws every frame and counts what is drawn and held, as the window's --stats does.
    void countEveryFrame() { counting_ = true; }
    // The two lines of DrawCounts::print.
    void printCounts(std::ostream& out) const;

    void beforeBoot(Engine& engine, const SceneCatalog& catalog) override;
    void frameDone(Engine& engine) override;
    double lastTime() const override;

  private:
    struct Session;
    float pixelsPerDp() const;
    std::vector<ShotRequest> shots_;  // in time order
    std::size_t next_ = 0;
    int cardFrames_ = 0;  // frames the current card has been up
    bool counting_ = false;
    int drawnScene_ = -1;  // of the last frame drawn
    int width_, height_, fps_;
    std::shared_ptr<const AssetSource> data_;
    std::unique_ptr<Session> session_;
};

}  // namespace tw::sdl
