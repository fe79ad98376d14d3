/*
 * Tracks which device holds the pointer and lets only that one move or release it. A press is
 * taken when nobody holds it; whatever does not fit the holder gives nullopt. Both devices'
 * positions come out in renderer pixels.
 */
#include "platform/sdl/window/pointer_input.hpp"

namespace tw::sdl {

std::optional<PointerAction> PointerInput::translate(const SDL_Event& e, Vec2 window, Vec2 output) {
    using Kind = PointerAction::Kind;
    auto fromMouse = [&](int x, int y) {
        // Mouse positions are in window units: with a window 800 wide and an output of 1600, x =
        // 100 becomes 200. A window size of 0 scales by 1 instead of dividing by zero.
        const float sx = window.x > 0 ? output.x / window.x : 1,
                    sy = window.y > 0 ? output.y / window.y : 1;
        return Vec2{static_cast<float>(x) * sx, static_cast<float>(y) * sy};
    };
    // SDL gives finger positions as fractions of the window, so 0.5 on an output 1600 wide is 800.
    auto fromFinger = [&](float x, float y) { return Vec2{x * output.x, y * output.y}; };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (holder_ != Holder::None) break;
            holder_ = Holder::Mouse;
            return PointerAction{Kind::Down, fromMouse(e.button.x, e.button.y)};
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || holder_ != Holder::Mouse) break;
            return PointerAction{Kind::Move, fromMouse(e.motion.x, e.motion.y)};
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            // A button released while a finger holds the pointer, or whose press was dropped, must
            // not end the hold.
            if (holder_ != Holder::Mouse) break;
            holder_ = Holder::None;
            return PointerAction{Kind::Up, fromMouse(e.button.x, e.button.y)};
        case SDL_FINGERDOWN:
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || holder_ != Holder::None) break;
            holder_ = Holder::Finger;
            finger_ = e.tfinger.fingerId;
            return PointerAction{Kind::Down, fromFinger(e.tfinger.x, e.tfinger.y)};
        case SDL_FINGERMOTION:
            // The holder is tested as well as the id, since finger_ keeps its old value after the
            // finger lifts.
            if (holder_ != Holder::Finger || e.tfinger.fingerId != finger_ ||
                e.tfinger.touchId == SDL_MOUSE_TOUCHID)
                break;
            return PointerAction{Kind::Move, fromFinger(e.tfinger.x, e.tfinger.y)};
        case SDL_FINGERUP:
            if (holder_ != Holder::Finger || e.tfinger.fingerId != finger_ ||
                e.tfinger.touchId == SDL_MOUSE_TOUCHID)
                break;
            holder_ = Holder::None;
            return PointerAction{Kind::Up, fromFinger(e.tfinger.x, e.tfinger.y)};
        default:
            break;
    }
    return std::nullopt;
}

}  // namespace tw::sdl
