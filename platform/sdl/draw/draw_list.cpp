#include "platform/sdl/draw/draw_list.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/sdl/art/opacity.hpp"

namespace tw::sdl {

namespace {

constexpr int kTile = Opacity::kTile;

// Exactly: a renderer may snap a position near a whole pixel either way (SDL's software one
// truncates), and the parts of a draw must land where the whole would.
bool whole(float v) {
    return v == std::floor(v);
}

// Where SDL's software renderer puts a coordinate: it truncates toward zero.
// Parts a whole number of pixels apart land as far apart as they are when truncating never
// crosses zero: from a place at or right of the edge, or a whole-pixel one.
bool shiftsWhole(float v) {
    return v >= 0 || whole(v);
}

// A draw that can be cut into parts along its texture's tiles that land exactly where the
// whole would: any unturned, unmirrored one where the renderer draws at the exact place (GL),
// else only one drawn texel for pixel (SDL's software renderer snaps each part's place and
// size on its own, so parts of a scaled draw would move), at a place its parts truncate to the
// same way (a fractional one on the screen: a particle, a truck between two pixels).
bool cuttable(const DrawOp& op, bool exactPlaces) {
    if (op.angle != 0 || op.flip != SDL_FLIP_NONE) return false;
    if (exactPlaces) return true;
    return op.dst.w == static_cast<float>(op.texW) && op.dst.h == static_cast<float>(op.texH) &&
           shiftsWhole(op.dst.x) && shiftsWhole(op.dst.y);
}

// How far a GL renderer's draw may sit from one texel a pixel (in pixels, in place and in size)
// and still sample each texel at its centre: linear sampling blends in at most 1/512 of a
// neighbour there, which rounds away, so nearest sampling draws the same pixels.
constexpr float kSlip = 1.0f / 1024;

// Linear sampling gives exactly each texel of a one-to-one draw, so it is drawn with nearest
// sampling, the same pixels for less work (under the software GL a screen of such a draw took
// 12.4 ms against 15.2). SDL's software renderer truncates places and sizes and copies a draw
// of the texture's own size unscaled whatever the sampling, so there the size must be exact.
}  // namespace

bool samplesOneToOne(const DrawOp& op, bool exactPlaces) {
    if (op.angle != 0) return false;
    const auto near = [&](float v, float to) {
        return exactPlaces ? std::fabs(v - to) <= kSlip : v == to;
    };
    if (!near(op.dst.w, static_cast<float>(op.texW)) ||
        !near(op.dst.h, static_cast<float>(op.texH)))
        return false;
    return !exactPlaces ||
           (near(op.dst.x, std::round(op.dst.x)) && near(op.dst.y, std::round(op.dst.y)));
}

namespace {

// Sets the texture's sampling for the draw about to be issued. SDL 2's GL renderers apply a
// texture's scale mode at once, to its draws still queued too, and bind the texture behind the
// back of the batch: the queued draws go first, and the caller draws this texture next (which
// makes the binding the batch remembers right again). Once a picture settles this is rare.
void setSampling(SDL_Renderer* renderer, SDL_Texture* t, bool nearest) {
    const SDL_ScaleMode want = nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
    SDL_ScaleMode now = SDL_ScaleModeLinear;
    if (SDL_GetTextureScaleMode(t, &now) == 0 && now == want) return;
    SDL_RenderFlush(renderer);
    SDL_SetTextureScaleMode(t, want);
}

// Screen tiles that solid draws above have covered.
struct Cover {
    int w, h, cols, rows;
    std::vector<std::uint8_t> tiles;
    Cover(int sw, int sh)
        : w(sw),
          h(sh),
          cols((sw + kTile - 1) / kTile),
          rows((sh + kTile - 1) / kTile),
          tiles(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows), 0) {}
    // Whether every screen pixel of [x0, x1) x [y0, y1) is covered (true when none is on screen).
    bool hides(int x0, int y0, int x1, int y1) const {
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min(x1, w);
        y1 = std::min(y1, h);
        if (x0 >= x1 || y0 >= y1) return true;
        for (int r = y0 / kTile; r <= (y1 - 1) / kTile; ++r)
            for (int c = x0 / kTile; c <= (x1 - 1) / kTile; ++c)
                if (!tiles[cell(r, c, cols)]) return false;
        return true;
    }
    bool full() const {
        return std::all_of(tiles.begin(), tiles.end(), [](std::uint8_t t) { return t != 0; });
    }
    // Marks the screen tiles whose every pixel shows a solid texel of the draw.
    void add(const DrawOp& op) {
        if (!op.opacity || op.a != 255 || op.angle != 0 || op.flip != SDL_FLIP_NONE) return;
        if (op.opacity->w != op.texW || op.opacity->h != op.texH) return;
        const float kx = static_cast<float>(op.texW) / op.dst.w,
                    ky = static_cast<float>(op.texH) / op.dst.h;
        const int c0 = std::max(0, static_cast<int>(std::floor(op.dst.x)) / kTile);
        const int r0 = std::max(0, static_cast<int>(std::floor(op.dst.y)) / kTile);
        const int c1 = std::min(cols - 1, static_cast<int>(std::ceil(op.dst.x + op.dst.w)) / kTile);
        const int r1 = std::min(rows - 1, static_cast<int>(std::ceil(op.dst.y + op.dst.h)) / kTile);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                auto& tile = tiles[cell(r, c, cols)];
                if (tile) continue;
                // The texels under the tile's pixel centres, and two pixels more all round,
                // for a renderer that snaps the draw's place and size to whole pixels (SDL's
                // software one truncates both).
                constexpr float kSnap = 2;
                // Beyond the screen's edge nothing is drawn, so there is nothing to keep clear.
                const float right = static_cast<float>(w) - 0.5f,
                            bottom = static_cast<float>(h) - 0.5f;
                const float px0 = std::max(static_cast<float>(c * kTile) + 0.5f - kSnap, 0.5f),
                            px1 =
                                std::min(static_cast<float>((c + 1) * kTile) - 0.5f + kSnap, right);
                const float py0 = std::max(static_cast<float>(r * kTile) + 0.5f - kSnap, 0.5f),
                            py1 = std::min(static_cast<float>((r + 1) * kTile) - 0.5f + kSnap,
                                           bottom);
                const float u0 = (px0 - op.dst.x) * kx, u1 = (px1 - op.dst.x) * kx;
                const float v0 = (py0 - op.dst.y) * ky, v1 = (py1 - op.dst.y) * ky;
                // solidOver takes a half-open texel range: texel floor(u1) included.
                if (op.opacity->solidOver(u0, v0, std::floor(u1) + 1, std::floor(v1) + 1)) tile = 1;
            }
    }
};

// The pixel rectangle a draw of `dst` touches (pixel centres inside), unclipped.
void pixelSpan(const SDL_FRect& d, double angle, int& x0, int& y0, int& x1, int& y1) {
    float left = d.x, top = d.y, right = d.x + d.w, bottom = d.y + d.h;
    if (angle != 0) {  // the bounding box of the turned rectangle
        const double rad = angle * M_PI / 180;
        const float c = static_cast<float>(std::fabs(std::cos(rad))),
                    s = static_cast<float>(std::fabs(std::sin(rad)));
        const float hw = (d.w * c + d.h * s) / 2, hh = (d.w * s + d.h * c) / 2;
        const float cx = d.x + d.w / 2, cy = d.y + d.h / 2;
        left = cx - hw;
        right = cx + hw;
        top = cy - hh;
        bottom = cy + hh;
    }
    x0 = static_cast<int>(std::floor(left));
    y0 = static_cast<int>(std::floor(top));
    x1 = static_cast<int>(std::ceil(right));
    y1 = static_cast<int>(std::ceil(bottom));
}

void setBlend(SDL_Texture* t, bool solid) {
    SDL_SetTextureBlendMode(t, solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

}  // namespace

double filledArea(const SDL_FRect& d, double angle, int screenW, int screenH) {
    if (!(d.w > 0 && d.h > 0)) return 0;
    float left = d.x, top = d.y, right = d.x + d.w, bottom = d.y + d.h;
    double share = 1;
    if (angle != 0) {
        int x0, y0, x1, y1;
        pixelSpan(d, angle, x0, y0, x1, y1);
        left = static_cast<float>(x0);
        top = static_cast<float>(y0);
        right = static_cast<float>(x1);
        bottom = static_cast<float>(y1);
        share =
            static_cast<double>(d.w) * d.h / (static_cast<double>(right - left) * (bottom - top));
    }
    const double w = std::min<double>(right, screenW) - std::max<double>(left, 0);
    const double h = std::min<double>(bottom, screenH) - std::max<double>(top, 0);
    return w > 0 && h > 0 ? w * h * share : 0;
}

double DrawList::issue(SDL_Renderer* renderer, int screenW, int screenH, SDL_Color background,
                       bool cull) {
    SDL_RendererInfo info{};
    const bool exactPlaces =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    double filled = 0;
    const double screen = static_cast<double>(screenW) * screenH;
    auto drawWhole = [&](const DrawOp& op, bool solid) {
        setBlend(op.texture, solid);
        if (op.angle == 0 && op.flip == SDL_FLIP_NONE)
            SDL_RenderCopyF(renderer, op.texture, nullptr, &op.dst);
        else
            SDL_RenderCopyExF(renderer, op.texture, nullptr, &op.dst, op.angle, nullptr, op.flip);
        filled += filledArea(op.dst, op.angle, screenW, screenH);
    };
    auto prepare = [](const DrawOp& op) {
        SDL_SetTextureColorMod(op.texture, op.r, op.g, op.b);
        SDL_SetTextureAlphaMod(op.texture, op.a);
    };
    auto clearScreen = [&] {
        SDL_SetRenderDrawColor(renderer, background.r, background.g, background.b, background.a);
        SDL_RenderClear(renderer);
        filled += screen;
    };
    if (!cull) {
        clearScreen();
        for (const DrawOp& op : ops_) {
            if (!op.texture || op.a == 0) continue;
            prepare(op);
            setSampling(renderer, op.texture, false);
            drawWhole(op, false);
        }
        return filled;
    }

    // From the top down: what of each draw the draws above leave in sight, then what it hides.
    Cover cover(screenW, screenH);
    struct Sight {
        bool any = false;
        std::vector<std::uint8_t> tiles;  // per texture tile, for a draw that is cut into parts
    };
    std::vector<Sight> sight(ops_.size());
    for (std::size_t i = ops_.size(); i-- > 0;) {
        const DrawOp& op = ops_[i];
        if (!op.texture || op.a == 0 || !(op.dst.w > 0 && op.dst.h > 0)) continue;
        Sight& s = sight[i];
        if (cuttable(op, exactPlaces)) {
            const int cols = (op.texW + kTile - 1) / kTile, rows = (op.texH + kTile - 1) / kTile;
            const float kx = op.dst.w / static_cast<float>(op.texW),
                        ky = op.dst.h / static_cast<float>(op.texH);
            const bool known = op.opacity && op.opacity->w == op.texW && op.opacity->h == op.texH;
            s.tiles.assign(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows), 0);
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c) {
                    // The pixels the tile's part touches.
                    const auto x0 =
                        static_cast<int>(std::floor(op.dst.x + static_cast<float>(c * kTile) * kx));
                    const auto y0 =
                        static_cast<int>(std::floor(op.dst.y + static_cast<float>(r * kTile) * ky));
                    const auto x1 = static_cast<int>(std::ceil(
                        op.dst.x + static_cast<float>(std::min((c + 1) * kTile, op.texW)) * kx));
                    const auto y1 = static_cast<int>(std::ceil(
                        op.dst.y + static_cast<float>(std::min((r + 1) * kTile, op.texH)) * ky));
                    const bool shown =
                        !(known && op.opacity->emptyAt(c, r)) && !cover.hides(x0, y0, x1, y1);
                    s.tiles[cell(r, c, cols)] = shown;
                    s.any = s.any || shown;
                }
        } else {
            int x0, y0, x1, y1;
            pixelSpan(op.dst, op.angle, x0, y0, x1, y1);
            s.any = !cover.hides(x0, y0, x1, y1);
        }
        cover.add(op);
    }

    if (!cover.full()) clearScreen();
    for (std::size_t i = 0; i < ops_.size(); ++i) {
        const DrawOp& op = ops_[i];
        const Sight& s = sight[i];
        if (!s.any) continue;
        prepare(op);
        setSampling(renderer, op.texture, samplesOneToOne(op, exactPlaces));
        if (s.tiles.empty()) {
            // Blended even when solid: a renderer may filter a scaled or turned draw one way
            // when blending and another way when not (SDL's software one does).
            drawWhole(op, false);
            continue;
        }
        // Runs of shown tiles, solid or not, row by row; a run repeated on the next rows
        // grows into one rectangle.
        const int cols = (op.texW + kTile - 1) / kTile, rows = (op.texH + kTile - 1) / kTile;
        const bool knows =
            op.opacity && op.a == 255 && op.opacity->w == op.texW && op.opacity->h == op.texH;
        using Run = std::tuple<int, int, bool>;  // first column, end column, solid
        std::map<Run, int> open;                 // -> first row
        auto emit = [&](const Run& run, int r0, int r1) {
            const auto [c0, c1, solid] = run;
            const int sx = c0 * kTile, sy = r0 * kTile;
            const SDL_Rect src{sx, sy, std::min(c1 * kTile, op.texW) - sx,
                               std::min(r1 * kTile, op.texH) - sy};
            const float kx = op.dst.w / static_cast<float>(op.texW),
                        ky = op.dst.h / static_cast<float>(op.texH);
            const SDL_FRect dst{op.dst.x + static_cast<float>(src.x) * kx,
                                op.dst.y + static_cast<float>(src.y) * ky,
                                static_cast<float>(src.w) * kx, static_cast<float>(src.h) * ky};
            setBlend(op.texture, solid);
            SDL_RenderCopyF(renderer, op.texture, &src, &dst);
            filled += filledArea(dst, 0, screenW, screenH);
        };
        for (int r = 0; r <= rows; ++r) {
            std::vector<Run> runs;
            for (int c = 0; r < rows && c < cols;) {
                if (!s.tiles[cell(r, c, cols)]) {
                    ++c;
                    continue;
                }
                const bool solid = knows && op.opacity->at(c, r);
                int end = c + 1;
                while (end < cols && s.tiles[cell(r, end, cols)] &&
                       (knows && op.opacity->at(end, r)) == solid)
                    ++end;
                runs.emplace_back(c, end, solid);
                c = end;
            }
            for (auto it = open.begin(); it != open.end();) {
                if (std::find(runs.begin(), runs.end(), it->first) != runs.end()) {
                    ++it;
                    continue;
                }
                emit(it->first, it->second, r);
                it = open.erase(it);
            }
            for (const Run& run : runs) open.try_emplace(run, r);
        }
    }
    return filled;
}

}  // namespace tw::sdl
