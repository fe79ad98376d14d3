#include "platform/sdl/draw/scene_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <tw/engine.hpp>
#include "platform/sdl/art/hidden_part.hpp"
#include "platform/sdl/art/prerasterize.hpp"
#include "platform/sdl/draw/particles.hpp"
#include "platform/sdl/draw/sprite_placement.hpp"
#include "platform/sdl/overlay/text_fit.hpp"

namespace tw::sdl {

namespace {

// True when a picture of that placement can touch the screen (turned any way).
bool onScreen(const Placement& p, const Camera& camera) {
    // Half the diagonal is as far as a corner gets at any angle: a 30x40 picture reaches 25 px
    // from its centre.
    const float reach = std::hypot(p.size.x, p.size.y) / 2;
    return p.center.x + reach >= 0 && p.center.y + reach >= 0 &&
           p.center.x - reach <= camera.screen.x && p.center.y - reach <= camera.screen.y;
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, const std::shared_ptr<const AssetSource>& data)
    : SceneRenderer(renderer, data, std::make_unique<RasterCache>(renderer, data)) {}

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, std::shared_ptr<const AssetSource> data,
                             std::unique_ptr<RasterCache> rasters)
    : renderer_(renderer),
      rasters_(std::move(rasters)),
      text_(renderer, std::move(data), "assets/fonts/DejaVuSans-Bold.ttf") {
    rasters_->attach(renderer);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SDL_Texture* SceneRenderer::picture(const std::string& image, PixelSize size, PixelSize* drawnFrom,
                                    bool parts) {
    if (!standIns_) {
        if (drawnFrom) *drawnFrom = size;
        return rasters_->texture(image, size);
    }
    PixelSize from;
    SDL_Texture* texture = rasters_->textureOrStandIn(image, size, &from, parts);
    countStandIn(texture, size, from);
    if (drawnFrom) *drawnFrom = from;
    return texture;
}

// A null texture draws nothing, so it is not counted either.
void SceneRenderer::countStandIn(SDL_Texture* texture, PixelSize size, PixelSize from) {
    // A part of the picture at its size, or the whole of it, is the picture at full resolution.
    if (texture && (from.w != size.w || from.h != size.h)) ++standInsDrawn_;
}

SceneRenderer::~SceneRenderer() {
    if (dot_) SDL_DestroyTexture(dot_);
}

void SceneRenderer::screenChanged() {
    if (!standIns_) rasters_->clear();
    text_.clear();
    // Otherwise the jump in size from the new screen would pass for a scale tween and get a
    // stepped raster instead of an exact one.
    lastSize_.clear();
}

void SceneRenderer::texturesLost(SDL_Renderer* remade) {
    // SDL frees a renderer's textures along with it, so with a remade renderer the pointer is only
    // dropped. dot() makes the texture again at its next use.
    if (dot_ && !remade) SDL_DestroyTexture(dot_);
    dot_ = nullptr;
    if (remade) {
        renderer_ = remade;
        // The blend mode belongs to the renderer, so a new one needs it set again, as in the
        // constructor.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    text_.texturesLost(remade);
    rasters_->texturesLost(remade);
}

// Compares the picture with what the last call for `key` noted, so it is meant to run once per
// picture and frame: a second call would see no change and take a tween for a steady picture.
// `what` guards against a key that now shows something else, which starts afresh as steady.
PixelSize SceneRenderer::rasterSize(const void* key, const std::string& what, Vec2 px, Vec2 center,
                                    bool* still) {
    // A picture that keeps its size gets a raster of exactly that size. One that is growing or
    // shrinking (a scale tween) uses sizes a quarter octave apart, a little larger than
    // needed, so an animation costs a handful of rasters instead of one per frame.
    if (alone_) {
        // The remembered sizes are neither read nor written for a frame drawn alone, so it does
        // not disturb the tweens of the ordinary frames.
        if (still) *still = true;
        return PixelSize::of(px);
    }
    auto [it, fresh] = lastSize_.try_emplace(key, LastSize{what, px, center});
    const bool same = !fresh && it->second.what == what;
    const bool steady = !same || it->second.px == px;
    // Once a picture has moved it counts as moving for as long as its entry lasts, so a pause in
    // its motion does not switch it back to a cropped raster.
    const bool moved = same && (it->second.moved || !(it->second.center == center));
    it->second = {what, px, center, moved};
    if (still) *still = !moved;
    const float big = std::max(px.x, px.y);
    // The test for more than one pixel also keeps a size of 0 away from the logarithm and the
    // division below.
    if (steady || !(big > 1)) return PixelSize::of(px);
    // For 100x50: log2(100) * 4 is 26.6, rounded up to 27, and 2^(27/4) is 107.6, so the raster is
    // about 108x54. Both sides grow by the same factor, which keeps the picture's shape.
    const float stepped = std::exp2(std::ceil(std::log2(big) * 4) / 4);
    return PixelSize::of({px.x * stepped / big, px.y * stepped / big});
}

// Adds the picture to the draw list; nothing is drawn yet. `from` is the raster size the texture
// was made for, and matters only when that is a cropped part of the picture.
void SceneRenderer::blit(SDL_Texture* texture, const Placement& p, Color tint,
                         const PixelSize* from) {
    const unsigned char alpha = channel(tint.a);
    if (!texture || alpha == 0 || p.size.x <= 0 || p.size.y <= 0) return;
    DrawOp op;
    op.texture = texture;
    // The texture's own size is asked for, as the draw list cuts the draw along the texture's
    // tiles and compares this size with the opacity mask's.
    if (SDL_QueryTexture(texture, nullptr, nullptr, &op.texW, &op.texH) != 0) return;
    op.r = channel(tint.r);
    op.g = channel(tint.g);
    op.b = channel(tint.b);
    op.a = alpha;
    op.opacity = rasters_->opacity(texture);
    op.dst = {p.center.x - p.size.x / 2, p.center.y - p.size.y / 2, p.size.x, p.size.y};
    // The crop is in pixels of the whole raster and is scaled to the screen: if a raster 2000 px
    // wide is drawn 1000 wide, a crop starting at 500 lands 250 px right of the picture's left
    // edge. Angle and mirroring are left out, as look() allows parts only for level pictures.
    if (from && from->cropped()) {
        const float kx = p.size.x / static_cast<float>(from->w),
                    ky = p.size.y / static_cast<float>(from->h);
        op.dst = {op.dst.x + static_cast<float>(from->cropX) * kx,
                  op.dst.y + static_cast<float>(from->cropY) * ky,
                  static_cast<float>(from->cropW) * kx, static_cast<float>(from->cropH) * ky};
    } else {
        op.angle = p.angle;
        op.flip = static_cast<SDL_RendererFlip>((p.flipX ? SDL_FLIP_HORIZONTAL : 0) |
                                                (p.flipY ? SDL_FLIP_VERTICAL : 0));
    }
    list_.add(op);
}

// Works out where a sprite lands and which raster it wants, without making one. The size it gives
// may already be cropped to the screen; draw() may narrow it further for a background.
SceneRenderer::SpriteLook SceneRenderer::look(const GameObject& obj, const Camera& camera) {
    const Sprite& s = *obj.findComponent<Sprite>();
    SpriteLook l;
    const Vec2 world = pictureWorldSize(s.size, s.image, *rasters_);
    l.placement = place(obj.transform(), world, camera);
    l.shown = onScreen(l.placement, camera);
    // A sprite off the screen leaves before rasterSize(), so its remembered size and place stay
    // those of the last frame that showed it.
    if (!l.shown) return l;
    const Placement& p = l.placement;
    bool still = false;
    l.size = rasterSize(&s, obj.name() + '/' + s.image, p.unshrunk, p.center, &still);
    // A picture bigger than the screen that stays put, unturned and at its own size, is
    // rasterized only as far as the screen shows it.
    // One that moves is drawn whole, but meanwhile its part stands in where it is.
    l.level = p.angle == 0 && !p.flipX && !p.flipY && std::fabs(p.size.x - p.unshrunk.x) < 0.5f &&
              std::fabs(p.size.y - p.unshrunk.y) < 0.5f;
    if (!(l.level && still)) return l;
    l.size = visiblePart(l.size, p.center, camera.screen);
    // A still background of one picture: one drawn over it at full alpha hides what its
    // solid tiles cover (see picturesOf, which lists the same parts).
    l.background = l.size.cropped() && s.collection.empty() && !obj.findComponent<SpriteAnimator>();
    // A background tinted to less than full alpha can itself be cut under others, but lets what is
    // below it shine through, so it hides nothing.
    l.cover = l.background && channel(s.color.a) == 255;
    return l;
}

// Narrows a background's part by each covering background above it in turn, each one working on
// what the earlier ones left. When a cover's mask cannot be had, it sets `undecided` and returns
// the part as it was, so that nothing is cut on a guess.
PixelSize SceneRenderer::partUnderCovers(const SpriteLook& below, std::size_t at,
                                         const std::vector<SpriteLook>& looks,
                                         const std::vector<const Sprite*>& sprites,
                                         bool& undecided) {
    auto placed = [](const SpriteLook& l) {
        const Placement& p = l.placement;
        // As picturesOf places it: the whole picture's pixels centred where it is.
        return PlacedRaster{l.size,
                            {p.center.x - static_cast<float>(l.size.w) / 2,
                             p.center.y - static_cast<float>(l.size.h) / 2}};
    };
    PlacedRaster part = placed(below);
    for (std::size_t k = at + 1; k < looks.size(); ++k) {
        const SpriteLook& up = looks[k];
        // Entries without a sprite are particles, which hide nothing for certain.
        if (!sprites[k] || !up.shown || !up.cover) continue;
        const std::string& image = sprites[k]->image;
        const Opacity* mask = rasters_->mask(image, up.size);
        if (!mask && !(standIns_ && rasters_->hasAnySize(sprites[at]->image))) {
            // Nothing to draw the lower one from meanwhile: the upper one is made now.
            rasters_->texture(image, up.size);
            // Asked again because making the raster can supply the mask; if there is still none,
            // the part stays undecided.
            mask = rasters_->mask(image, up.size);
        }
        if (!mask) {
            undecided = true;
            return below.size;
        }
        // Only the size with its crop changes. The place stays, as it is that of the whole
        // picture, from which the crop is measured.
        part.size = partShownUnder(part, placed(up), *mask, lastScreen_);
    }
    return part.size;
}

void SceneRenderer::drawSprite(const Sprite& s, const SpriteLook& l, PixelSize size,
                               bool undecided) {
    PixelSize from;
    SDL_Texture* texture = nullptr;
    if (undecided) {
        texture = rasters_->textureOrStandIn(s.image, size, &from, true, false);
        countStandIn(texture, size, from);
    } else {
        texture = picture(s.image, size, &from, l.level);
    }
    blit(texture, l.placement, s.color, &from);
}

// Makes the round dot for particles without a picture at its first use and keeps it. It returns
// null when SDL cannot make it, and blit() then skips those particles.
SDL_Texture* SceneRenderer::dot() {
    if (dot_) return dot_;
    constexpr int kSide = 64;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    auto* pixels = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // Pixel centres are mapped to -1..1 across the square, so column 0 lies at 0.5 / 64 *
            // 2 - 1 = -0.984.
            const float dx = (static_cast<float>(x) + 0.5f) / kSide * 2 - 1;
            const float dy = (static_cast<float>(y) + 0.5f) / kSide * 2 - 1;
            // Solid in the middle, fading smoothly to nothing at the rim.
            const float t = std::clamp((1 - std::sqrt(dx * dx + dy * dy)) / 0.6f, 0.0f, 1.0f);
            // The dot is solid out to 0.4 of its radius, where t reaches 1. At 0.7, t is 0.5 and
            // the smooth curve gives about half alpha; from the rim outwards it gives 0.
            const auto a = static_cast<Uint32>(std::lround(t * t * (3 - 2 * t) * 255));
            // Every pixel is white, the clear ones too, so the tint alone sets the colour and
            // linear sampling brings in no dark edge. The pitch is in bytes, hence the division by
            // 4.
            pixels[y * (s->pitch / 4) + x] = (a << 24) | 0xFFFFFFu;
        }
    dot_ = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    if (dot_) {
        SDL_SetTextureBlendMode(dot_, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(dot_, SDL_ScaleModeLinear);
    }
    return dot_;
}

void SceneRenderer::drawParticles(const GameObject& obj, const ParticleWorld& world,
                                  const Camera& camera) {
    const ParticleEmitter& e = *obj.findComponent<ParticleEmitter>();
    const ParticleSim* sim = world.find(e);
    // An emitter that was never played has no simulation yet.
    if (!sim || sim->particles().empty()) return;
    const ParticleSettings& s = e.settings;
    const float ppu = camera.pixelsPerUnit();
    SDL_Texture* texture = dot();
    if (!s.image.empty()) {
        // One raster at the larger of the two sizes serves all the particles, each scaled from it:
        // sizes from 0.5 to 0.1 at 100 px per unit share a 50 px raster.
        const float big = std::fmax(s.sizeStart, s.sizeEnd) * ppu;
        texture = picture(s.image, PixelSize::of({big, big}));
    }
    for (const Particle& particle : sim->particles()) {
        const Vec2 side = particleSize(s, particle);
        Placement p;
        p.center = camera.worldToScreen({particle.position.x, particle.position.y, 0});
        p.size = p.unshrunk = {std::fabs(side.x) * ppu, std::fabs(side.y) * ppu};
        blit(texture, p, particleColor(s, particle));
    }
}

void SceneRenderer::drawWidgets(const GameObject& obj, const Camera& camera) {
    const float ppu = camera.pixelsPerUnit();
    if (const ImageWidget* w = obj.findComponent<ImageWidget>(); w && !w->texture.empty()) {
        const Placement p = place(obj.transform(), w->size, camera);
        // Tested before picture(), so a widget off the screen asks for no raster.
        if (onScreen(p, camera))
            blit(picture(w->texture, rasterSize(w, obj.name() + '/' + w->texture, p.unshrunk)), p,
                 w->color);
    }
    if (const TextWidget* w = obj.findComponent<TextWidget>();
        w && !w->text.empty() && w->size > 0) {
        // The height of a line in screen pixels: size 0.5 at scale 2 and 100 px per unit is 100
        // px. It goes through rasterSize() like a picture, so text in a scale tween does not need
        // a new raster for each frame.
        const float line = w->size * std::fabs(obj.transform().worldScale2D().y) * ppu;
        const int rasterLine = rasterSize(w, obj.name() + '/' + w->text, {line, line}).h;
        // Texels to world units at scale 1, so that place() applies the object's scale once.
        const float perTexel = w->size / static_cast<float>(rasterLine);
        const FittedText text = fitWidgetText(text_, *w, static_cast<float>(rasterLine));
        if (!text.texture) return;
        Placement p = place(obj.transform(), {text.w * perTexel, text.h * perTexel}, camera);
        p.flipX = p.flipY = false;  // a mirrored parent does not mirror writing
        blit(text.texture, p, w->color);
    }
}

void SceneRenderer::drawAlone(const Engine& engine, const ParticleWorld* particles) {
    alone_ = true;
    draw(engine, particles);
    alone_ = false;
}

void SceneRenderer::draw(const Engine& engine, const ParticleWorld* particles) {
    if (engine.sceneIndex() != lastScene_) {
        lastScene_ = engine.sceneIndex();
        // The keys are addresses, which objects of the new scene may take over from the old.
        lastSize_.clear();
    }
    rasters_->nextFrame();
    list_.clear();
    standInsDrawn_ = 0;
    const Camera& camera = engine.camera();

    struct Item {
        int order;
        std::size_t seq;
        bool particles;
        const GameObject* obj;
    };
    std::vector<Item> world;
    std::vector<const GameObject*> loose, widgets;
    const auto& objects = engine.scene().objects();
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const GameObject& obj = *objects[i];
        if (obj.destroyed() || !obj.activeInHierarchy()) continue;
        const Sprite* s = obj.findComponent<Sprite>();
        if (s && s->rendererOn && !s->image.empty()) world.push_back({s->order, i, false, &obj});
        if (particles && obj.findComponent<ParticleEmitter>()) {
            // Particles of an object with a sprite take that sprite's order, even while the sprite
            // itself is not drawn. Those of an object without one are drawn after all the sprites.
            if (s)
                world.push_back({s->order, i, true, &obj});
            else
                loose.push_back(&obj);
        }
        if (obj.findComponent<TextWidget>() || obj.findComponent<ImageWidget>())
            widgets.push_back(&obj);
    }
    // std::sort does not keep equal items in order, so ties are settled here: by place in the
    // scene, then the sprite before its own particles.
    std::sort(world.begin(), world.end(), [](const Item& a, const Item& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.seq != b.seq) return a.seq < b.seq;
        return a.particles < b.particles;
    });
    // Set before the sprites are drawn, as partUnderCovers() reads it.
    lastScreen_ = camera.screen;
    // Where every sprite lands first: a background's part depends on those drawn over it.
    std::vector<SpriteLook> looks(world.size());
    // `looks` and `sprites` share their indices with `world`; a null sprite marks a particle
    // entry.
    std::vector<const Sprite*> sprites(world.size(), nullptr);
    for (std::size_t k = 0; k < world.size(); ++k) {
        if (world[k].particles) continue;
        sprites[k] = world[k].obj->findComponent<Sprite>();
        looks[k] = look(*world[k].obj, camera);
    }
    for (std::size_t k = 0; k < world.size(); ++k) {
        if (world[k].particles) {
            drawParticles(*world[k].obj, *particles, camera);
            continue;
        }
        if (!looks[k].shown) continue;
        bool undecided = false;
        // Without `covers_` a background is cut to the screen only, not under other backgrounds.
        const PixelSize size = looks[k].background && covers_
                                   ? partUnderCovers(looks[k], k, looks, sprites, undecided)
                                   : looks[k].size;
        drawSprite(*sprites[k], looks[k], size, undecided);
    }
    // From here the order of the calls is the order on screen: loose particles over the sprites,
    // then widgets over everything.
    for (const GameObject* obj : loose) drawParticles(*obj, *particles, camera);
    for (const GameObject* obj : widgets) drawWidgets(*obj, camera);
    const int w = static_cast<int>(camera.screen.x), h = static_cast<int>(camera.screen.y);
    // The list holds bare texture and opacity pointers, so whatever was added since it was cleared
    // has to stay alive until this call returns.
    lastFill_ = list_.issue(renderer_, w, h, SDL_Color{0, 0, 0, 255}, cull_);
    lastStandIns_ = standInsDrawn_;
    screenPixels_ = static_cast<double>(w) * h;
}

// Counts the raster cache's textures only; the text and the particle dot are not included.
std::size_t SceneRenderer::heldBytes() const {
    return rasters_->textureBytes();
}

}  // namespace tw::sdl
