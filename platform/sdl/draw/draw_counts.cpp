/*
 * Turns each frame's pixel and byte totals into figures relative to the screen's size and prints
 * them as text. frame() only appends a row; summary() walks the rows afresh whenever it is asked,
 * and print() runs it once over everything and then once for each scene that appears in the rows.
 */
#include "platform/sdl/draw/draw_counts.hpp"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <set>

namespace tw::sdl {

void DrawCounts::frame(int scene, double filled, std::size_t heldBytes, double screenPixels) {
    // A screen of no pixels counts as one pixel, which keeps both divisions finite.
    const double screen = std::max(screenPixels, 1.0);
    // An RGBA pixel takes 4 bytes, so 8,294,400 bytes held on a 1920x1080 screen are 1.00 screens.
    frames_.push_back(
        {scene, filled / screen, heldBytes, static_cast<double>(heldBytes) / (screen * 4)});
}

DrawCounts::Summary DrawCounts::summary() const {
    return summary(-1);
}

DrawCounts::Summary DrawCounts::summary(int scene) const {
    Summary s;
    std::vector<double> drawn;
    for (const Frame& f : frames_) {
        if (scene >= 0 && f.scene != scene) continue;
        drawn.push_back(f.screens);
        // The test for -1 lets the first frame count even if it drew nothing; on a tie the earlier
        // frame keeps its scene.
        if (s.mostScene < 0 || f.screens > s.mostScreens) {
            s.mostScreens = f.screens;
            s.mostScene = f.scene;
        }
        if (s.heldScene < 0 || static_cast<double>(f.held) > s.heldMiB * (1 << 20)) {
            s.heldMiB = static_cast<double>(f.held) / (1 << 20);
            s.heldScreens = f.heldScreens;
            s.heldScene = f.scene;
        }
    }
    s.frames = static_cast<long>(drawn.size());
    if (drawn.empty()) return s;
    std::sort(drawn.begin(), drawn.end());
    // For an even count this is the lower of the two middle values: with 4 frames, index (4 - 1) /
    // 2 = 1.
    s.medianScreens = drawn[(drawn.size() - 1) / 2];
    return s;
}

void DrawCounts::print(std::ostream& out) const {
    if (frames_.empty()) return;  // nothing drawn (held upright all along): nothing to count
    const Summary s = summary();
    char line[200];
    std::snprintf(line, sizeof line,
                  "drawn per frame: median %.2f screens, most %.2f screens (scene %d)\n",
                  s.medianScreens, s.mostScreens, s.mostScene);
    out << line;
    std::snprintf(line, sizeof line, "art held at most: %.1f MiB (%.2f screens, scene %d)\n",
                  s.heldMiB, s.heldScreens, s.heldScene);
    out << line;
    std::set<int> scenes;
    for (const Frame& f : frames_) scenes.insert(f.scene);
    for (int scene : scenes) {
        const Summary one = summary(scene);
        std::snprintf(line, sizeof line,
                      "scene %d: drawn median %.2f, most %.2f screens; art held at most %.1f MiB "
                      "(%.2f screens)\n",
                      scene, one.medianScreens, one.mostScreens, one.heldMiB, one.heldScreens);
        out << line;
    }
}

}  // namespace tw::sdl
