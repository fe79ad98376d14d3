#pragma once
// Draws the engine's scene at the camera's mapping. Sprites whose renderer is on go in
// ascending sprite order (ties in scene order); an object's particles draw just above its
// sprite, or above every sprite when the object has none; text and image widgets draw last,
// over the world, in scene order. Tints are clamped to 0..1 for drawing only.
#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <tw/camera.hpp>
#include <tw/math.hpp>
#include "platform/sdl/art/raster_cache.hpp"
#include "platform/sdl/art/text_cache.hpp"
#include "platform/sdl/draw/draw_list.hpp"
#include "platform/sdl/draw/sprite_placement.hpp"

namespace tw {
class Engine;
class GameObject;
struct Sprite;
}  // namespace tw

namespace tw::sdl {

class ParticleWorld;

class SceneRenderer {
  public:
    // The data holds assets/art and assets/fonts.
    SceneRenderer(SDL_Renderer* renderer, const std::shared_ptr<const AssetSource>& data);
    // With a raster cache that may already be at work (see WindowGame).
    SceneRenderer(SDL_Renderer* renderer, std::shared_ptr<const AssetSource> data,
                  std::unique_ptr<RasterCache> rasters);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Clears to black and draws; the caller presents. The camera's screen size must match the
    // renderer's output (the camera widens its view, so there are no bars).
    void draw(const Engine& engine, const ParticleWorld* particles);
    // Draws as a first frame would, whatever was drawn before: every picture at exactly the size
    // it has now, a still one cut to what the screen shows. A screenshot is drawn so, and is
    // then a function of the game's state at its moment alone (drawn as a frame among others,
    // a picture that grew since the last shot took the stepped size of a growing one). The
    // sizes it saw are not kept, so the frames drawn around it go on as before.
    void drawAlone(const Engine& engine, const ParticleWorld* particles);
    // Call when the output size changed: every raster is made again at the new scale. With
    // stand-ins, the old rasters are drawn at the new size until the new ones are ready.
    void screenChanged();
    // The renderer's textures are gone (SDL_RENDER_DEVICE_RESET or SDL_RENDER_TARGETS_RESET:
    // a device that dropped its context while away), or the renderer was made again
    // (`remade`, the new one, which takes the old one's place; the old one took its textures
    // along): every raster held is made again now from its picture, on every core, so the next
    // frame shows exactly what the last one did.
    void texturesLost(SDL_Renderer* remade = nullptr);
    // The window draws a picture whose raster at the size asked for is not ready yet from
    // another size of it (the rasters a resize or a growing sprite needs are then made in the
    // background); screenshots and tests draw every picture exactly.
    void useStandIns(bool on) { standIns_ = on; }

    // Off: every picture drawn whole and blended, in order (the reference for tests).
    void cullHidden(bool on) { cull_ = on; }
    // Off: a background under another is drawn from the whole part the screen shows, not only
    // from what the upper one's holes show (the reference for tests).
    void cutUnderCovers(bool on) { covers_ = on; }

    // What the last frame drew: the pixels it filled, and the screen's pixel area.
    double lastFill() const { return lastFill_; }
    // How many pictures the last frame drew from a raster of another size of theirs (a
    // stand-in: a quarter-size one at a start or scene change, the old size after a resize);
    // none once the scene is drawn whole, at full resolution.
    int lastStandIns() const { return lastStandIns_; }
    double screenPixels() const { return screenPixels_; }
    // The bytes of the textures it holds for pictures (4 per pixel).
    std::size_t heldBytes() const;

    RasterCache& rasters() { return *rasters_; }
    TextCache& text() { return text_; }
    SDL_Renderer* sdl() const { return renderer_; }

  private:
    // Where a sprite lands this frame and the raster it wants.
    struct SpriteLook {
        Placement placement;
        PixelSize size;
        bool shown = false, level = false;
        bool background = false;  // still, one picture, cut to what the screen shows
        bool cover = false;       // such a background at full alpha
    };
    SpriteLook look(const GameObject& obj, const Camera& camera);
    // The part of the background `looks[at]` that the backgrounds drawn over it leave to be
    // seen; `undecided` when an upper one's mask is not known yet and the lower one can be
    // drawn from another of its rasters meanwhile.
    PixelSize partUnderCovers(const SpriteLook& below, std::size_t at,
                              const std::vector<SpriteLook>& looks,
                              const std::vector<const Sprite*>& sprites, bool& undecided);
    void drawSprite(const Sprite& s, const SpriteLook& l, PixelSize size, bool undecided);
    void drawParticles(const GameObject& obj, const ParticleWorld& world, const Camera& camera);
    void drawWidgets(const GameObject& obj, const Camera& camera);
    // `from` is the raster the texture holds: a part of the picture lands on its part of the
    // placement (a part is only drawn unturned and unmirrored).
    void blit(SDL_Texture* texture, const Placement& where, Color tint,
              const PixelSize* from = nullptr);
    // `key` is the component drawn, `what` names it (object and image), so that a new
    // component at a reused address starts afresh.
    PixelSize rasterSize(const void* key, const std::string& what, Vec2 px, Vec2 center = {},
                         bool* still = nullptr);
    SDL_Texture* dot();
    // Counts a draw of the picture at `size` from the raster `from`, when that is of another size.
    void countStandIn(SDL_Texture* texture, PixelSize size, PixelSize from);

    SDL_Renderer* renderer_;
    SDL_Texture* picture(const std::string& image, PixelSize size, PixelSize* drawnFrom = nullptr,
                         bool parts = false);
    std::unique_ptr<RasterCache> rasters_;
    bool standIns_ = false;
    bool alone_ = false;  // drawing as a first frame (drawAlone)
    bool cull_ = true;
    bool covers_ = true;
    DrawList list_;
    double lastFill_ = 0, screenPixels_ = 1;
    int standInsDrawn_ = 0, lastStandIns_ = 0;  // this frame's so far, and the last frame's
    TextCache text_;
    SDL_Texture* dot_ = nullptr;
    struct LastSize {
        std::string what;
        Vec2 px;
        Vec2 center;
        bool moved = false;  // since the scene began: then it is never cut to a part
    };
    std::map<const void*, LastSize> lastSize_;  // on-screen size each picture had last frame
    int lastScene_ = -1;
    Vec2 lastScreen_;
};

}  // namespace tw::sdl
