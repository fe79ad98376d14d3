#pragma once
// A full-screen card over the game, such as a test interstitial. While one is up, game time and
// game sound stand still and a held touch is cancelled; the front end draws it and closes it
// from its close button, the headless runner closes it after a set number of frames. A banner
// ad shows along the top without holding anything.
#include <functional>
#include <optional>
#include <string>

namespace tw {

struct OverlayCard {
    std::string title;  // e.g. "Test ad"
    std::string body;
    float closeButtonAfter = 3;  // seconds of real time before the close button shows
    std::function<void()> onClosed;
};

class Overlay {
  public:
    bool up() const { return card_.has_value(); }
    const OverlayCard* card() const { return card_ ? &*card_ : nullptr; }
    // Replaces nothing: a second card while one is up is refused (returns false).
    bool show(OverlayCard card) {
        if (card_) return false;
        card_ = std::move(card);
        if (onChange) onChange(true);
        return true;
    }
    void close() {
        if (!card_) return;
        auto done = std::move(card_->onClosed);
        card_.reset();
        if (onChange) onChange(false);
        if (done) done();
    }
    std::function<void(bool up)> onChange;  // set by the engine

    // A banner ad along the top of the screen (see banner.hpp), drawn over the game by the front
    // end with its label while shown. Game time runs on under it.
    void showBanner(std::string label) { banner_ = std::move(label); }
    void hideBanner() { banner_.reset(); }
    const std::optional<std::string>& banner() const { return banner_; }

  private:
    std::optional<OverlayCard> card_;
    std::optional<std::string> banner_;
};

}  // namespace tw
