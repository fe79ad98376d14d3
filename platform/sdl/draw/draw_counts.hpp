#pragma once
// What the renderer drew and held, frame by frame, in screens (the window's pixel area, or its
// RGBA bytes): the figures that decide how the game runs where fill rate and memory are short.
// Counted, not timed, so they are the same on any machine.
#include <cstddef>
#include <iosfwd>
#include <map>
#include <vector>

namespace tw::sdl {

class DrawCounts {
  public:
    // One frame of scene `scene`: `filled` pixels drawn, `heldBytes` of art held, on a screen
    // of `screenPixels`.
    void frame(int scene, double filled, std::size_t heldBytes, double screenPixels);

    struct Summary {
        long frames = 0;
        double medianScreens = 0, mostScreens = 0;
        int mostScene = -1;
        double heldMiB = 0, heldScreens = 0;
        int heldScene = -1;
    };
    Summary summary() const;
    // The two lines of --stats:
    //   drawn per frame: median X screens, most Y screens (scene N)
    //   art held at most: X MiB (Y screens, scene N)
    // Then one line per scene, in the same terms:
    //   scene N: drawn median X, most Y screens; art held at most Z MiB (W screens)
    // Nothing when no frame was counted.
    void print(std::ostream& out) const;
    // The frames of one scene alone (all of them for -1).
    Summary summary(int scene) const;

  private:
    struct Frame {
        int scene;
        double screens;
        std::size_t held;
        double heldScreens;
    };
    std::vector<Frame> frames_;
};

}  // namespace tw::sdl
