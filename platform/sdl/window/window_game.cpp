#include "platform/sdl/window/window_game.hpp"

#include <SDL.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <fstream>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#include <tw/autoplay.hpp>
#include <tw/banner.hpp>
#include <tw/engine.hpp>
#include <tw/game_info.hpp>
#include <tw/log.hpp>
#include <tw/scene_loader.hpp>
#include <tw/settings.hpp>
#include "platform/archive/later_data.hpp"
#include "platform/headless/headless_runner.hpp"
#include "platform/headless/stop_signals.hpp"
#include "platform/sdl/art/prerasterize.hpp"
#include "platform/sdl/art/scene_art.hpp"
#include "platform/sdl/diagnostics/frame_stats.hpp"
#include "platform/sdl/diagnostics/page_report.hpp"
#include "platform/sdl/draw/draw_counts.hpp"
#include "platform/sdl/draw/particles.hpp"
#include "platform/sdl/draw/scene_renderer.hpp"
#include "platform/sdl/overlay/banner_view.hpp"
#include "platform/sdl/overlay/overlay_view.hpp"
#include "platform/sdl/overlay/turn_phone.hpp"
#include "platform/sdl/sound/audio.hpp"
#include "platform/sdl/sound/library_noise.hpp"
#include "platform/sdl/window/frame_pacer.hpp"
#include "platform/sdl/window/gl_warm_up.hpp"
#include "platform/sdl/window/input_recorder.hpp"
#include "platform/sdl/window/keep_gl_driver.hpp"
#include "platform/sdl/window/lifecycle.hpp"
#include "platform/sdl/window/lost_display.hpp"
#include "platform/sdl/window/pointer_input.hpp"
#include "platform/sdl/window/screen_insets.hpp"
#include "platform/sdl/window/sdl_context.hpp"
#include "platform/sdl/window/sdl_platform.hpp"

namespace tw::sdl {

namespace {

constexpr float kLongestFrame = 1.0f / 20.0f;

struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    ~Window() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }
};

class WindowGame {
  public:
    WindowGame(const WindowOptions& o, Window& w, const GameData& data,
               std::unique_ptr<RasterCache> rasters)
        : options_(o),
          window_(w),
          catalog_(data.catalog),
          audio_(data.source, "assets/sounds", Audio::Start::Later),
          platform_(&audio_, particles_),
          renderer_(w.renderer, data.source, std::move(rasters)),
          turnPhone_(data.source),
          lifecycle_(/*followFocus=*/!o.autoplay),
          stats_(o.started) {
        renderer_.useStandIns(true);
        // In the browser, a scene whose pictures and sounds are still on their way waits.
        if (auto later = std::dynamic_pointer_cast<const LaterData>(data.source))
            engine_.setSceneGate([later](int index) { return later->sceneReady(index); });
        engine_.settings() = data.settings;
        audio_.setMasterVolume(data.settings.volume);
        engine_.setPlatform(&platform_);
        if (!o.recordFile.empty()) recorder_.emplace(o.recordFile, o.scene);
        if (o.autoplay) autoplayer_.emplace(engine_);
        if (autoplayer_ && o.demoHand != DemoHand::Direct)
            autoplayer_->setHand([this](Autoplayer::Touch t, Vec2 s) { pushHand(t, s); });
        if (o.traceFile == "-") {
            engine_.trace().sink = [](const std::string& line) { std::cout << line << std::endl; };
        } else if (!o.traceFile.empty()) {
            traceOut_.open(o.traceFile);
            if (!traceOut_) throw std::runtime_error(o.traceFile + ": cannot be written");
            // A line at a time (a few a second): a run that ends at once, as on a lost
            // display, has written all it traced.
            engine_.trace().sink = [this](const std::string& line) {
                traceOut_ << line << "\n";
                traceOut_.flush();
            };
        }
    }

    void run() {
        begin();
        while (running_) step();
        finish();
    }

    // The window's first picture is the first scene, drawn from the quarter-size stand-ins
    // queued before SDL started, which are made by the time the GL context is (the full
    // pictures follow once it is on screen: afterFirstFrame). Only while they are still being
    // made does the window show the workshop's wall colour first.
    void begin() {
        fitScreen();
        RasterCache& rasters = renderer_.rasters();
        if (const SceneData* first = catalog_.find(options_.scene);
            first && !rasters.rasterized(
                         quarterSize(picturesToRasterize(*first, engine_.camera(), rasters))))
            showWallColour();
        booting_ = true;
        // The hook stays the engine's for every later load: what it reads outlives begin().
        bootScene(engine_, catalog_, options_.scene, [this](int index) {
            loadedScene_ = index;
            // Booting into another scene builds scene 0 for one frame that is never drawn.
            if (booting_ && index != options_.scene) return;
            const SceneData* data = catalog_.find(index);
            if (!data) return;
            if (!booting_) {
                sceneLoaded(*data);
                return;
            }
            // The first frame waits only for the stand-ins.
            RasterCache& art = renderer_.rasters();
            art.warm(quarterSize(picturesToRasterize(*data, engine_.camera(), art)));
            prerasterize(*data, engine_.camera(), art, &renderer_.text(), /*pictures=*/false);
        });
        booting_ = false;
        // The first frame's drawing has the cores to itself and the GL driver's threads.
        rasters.pauseWorkers(true);
        last_ = FrameStats::Clock::now();
        quitAt_ = last_ + std::chrono::duration_cast<FrameStats::Clock::duration>(
                              std::chrono::duration<double>(options_.quitAfter));
    }

    // One frame: events, the engine's frame at the real frame time, drawing.
    void step() {
        const auto begin = FrameStats::Clock::now();
        const float real = std::chrono::duration<float>(begin - last_).count();
        last_ = begin;
        const float dt = std::clamp(real, 0.0f, kLongestFrame);
        if (options_.eachFrame && !options_.eachFrame(frames_++, engine_, renderer_.rasters()))
            running_ = false;
        events(dt);
        if (stopSignal()) {  // SIGINT, SIGTERM or SIGHUP: this frame is the last
            running_ = false;
            stopTaken();
        }
        if (!lifecycle_.away()) {
            if (autoplayer_ && !engine_.paused()) autoplayer_->feed();
            if (autoplayer_) closeCardInDemo();
            engine_.frame(dt);
            noteGameTime(engine_.time());
            noticeMissingScene();
            particles_.advance(engine_);
            audio_.sweep(engine_);
        }
        if (lifecycle_.inBackground()) {
            SDL_Delay(50);  // nothing may be drawn, and vsync holds nothing
            return;
        }
        if (texturesLost_) {
            texturesLost_ = false;
            renderer_.texturesLost();
            turnPhone_.texturesLost();
        }
        // The scene's pictures come on every frame that shows the scene, the game held still or
        // not: a window behind another one still draws it, and what the workers have made waits
        // for this thread to become textures (unfocused beside two other windows, the menu
        // showed its stand-ins for good). Held upright, the scene is not shown.
        if (!upright(engine_.camera().screen)) {
            if (loadedScene_ < 0)
                art_.warmNext(engine_, kUploadBudgetMs);
            else
                art_.sceneChanged(engine_);
            art_.letGo();
        }
        fitScreen();  // the page's safe area may have changed
        if (minimised_) {
            loadedScene_ = -1;
            SDL_Delay(50);  // nothing to show, and vsync does not hold a hidden window
            return;
        }
#ifdef __EMSCRIPTEN__
        // Held upright, the canvas keeps the turn picture it was given last: the page draws it
        // again only for a new screen, not on every display refresh of a phone held still.
        if (upright(engine_.camera().screen) && turnShownAt_ == engine_.camera().screen) {
            loadedScene_ = -1;
            return;
        }
        turnShownAt_ = upright(engine_.camera().screen) ? engine_.camera().screen : Vec2{};
#endif
        // Only a frame that draws the scene is counted in screens of what it drew and held.
        bool sceneDrawn = false;
        if (upright(engine_.camera().screen)) {
            turnPhone_.draw(window_.renderer, engine_.camera().screen);
        } else {
            if (sceneMissing_) {
                drawErrorPicture();
            } else {
                renderer_.draw(engine_, &particles_);
                sceneDrawn = true;
            }
            if (const auto& banner = engine_.overlay().banner())
                drawBanner(window_.renderer, renderer_.text(), *banner, engine_.camera().screen,
                           pixelsPerDp_);
            drawCard(begin);
        }
        const auto drawn = FrameStats::Clock::now();
        if (shownWhole_ && !fillPrimed_) primeFill();
        if (options_.presenting) options_.presenting(window_.renderer);
        SDL_RenderPresent(window_.renderer);
        const auto presented = FrameStats::Clock::now();
        stats_.windowShown(presented);
        const bool whole = sceneDrawn && renderer_.lastStandIns() == 0;
        stats_.frame(begin, drawn, presented, loadedScene_, whole);
        shownWhole_ = shownWhole_ || whole;
        if (!shownOnce_) afterFirstFrame();
        if (workersHeld_) {  // the old scene's art has gone with this present (see sceneLoaded)
            workersHeld_ = false;
            renderer_.rasters().pauseWorkers(false);
        }
        if (sceneDrawn)
            draws_.frame(engine_.sceneIndex(), renderer_.lastFill(), renderer_.heldBytes(),
                         renderer_.screenPixels());
        loadedScene_ = -1;
        pacer_.wait(begin);
        if (options_.quitAfter > 0 && FrameStats::Clock::now() >= quitAt_) running_ = false;
    }

    bool running() const {
        return running_;
    }
    const Engine& engine() const {
        return engine_;
    }
    // Where the card's texts are drawn, while a card is up.
    std::optional<OverlayLayout> cardLayout() {
        const OverlayCard* card = engine_.overlay().card();
        if (!card || upright(engine_.camera().screen)) return std::nullopt;
        return layoutOverlay(renderer_.text(), *card, engine_.camera().screen, pixelsPerDp_);
    }
    // Whether the card's close button shows yet (it comes a while after the card).
    bool cardCloseShown() const {
        return closeShown_;
    }
    // The pictures the last frame that drew the scene drew from stand-ins.
    int standInsDrawn() const {
        return renderer_.lastStandIns();
    }
    // A scene that could not be loaded: the window showed the error picture until closed.
    bool failed() const {
        return sceneMissing_;
    }
    double gameTime() const {
        return engine_.time();
    }

    void finish() {
        if (options_.stats) {
            SDL_RendererInfo info{};
            SDL_GetRendererInfo(window_.renderer, &info);
            diagnostics() << "renderer: " << (info.name ? info.name : "?") << "\n";
            stats_.print(diagnostics());
            diagnostics() << "art rasterized: " << renderer_.rasters().rasterizations()
                          << " pictures in " << renderer_.rasters().rasterSeconds() * 1000
                          << " ms; held at exit: " << renderer_.rasters().size() << " rasters, "
                          << static_cast<double>(renderer_.rasters().textureBytes()) / (1 << 20)
                          << " MiB\n";
            diagnostics() << "sounds: " << audio_.loadedSounds() << " loaded, "
                          << audio_.failedSounds() << " failed to load; "
                          << static_cast<double>(audio_.framesMixed()) / kMixRate << " s mixed\n";
            draws_.print(diagnostics());
        }
    }

  private:
    // The start-up check makes sure every scene the table reaches has its file; should a load
    // still find none, the window says so once and shows a plain picture instead of a blank
    // game, until it is closed.
    void noticeMissingScene() {
        if (sceneMissing_ || catalog_.find(engine_.sceneIndex())) return;
        sceneMissing_ = true;
        diagnostics() << "error: scene index " << engine_.sceneIndex()
                      << " has no scene file; close the window to quit\n";
    }
    // A dark red screen with a white exclamation mark: nothing of the game goes on behind it.
    void drawErrorPicture() {
        const Vec2 screen = engine_.camera().screen;
        SDL_SetRenderDrawColor(window_.renderer, 0x5A, 0x10, 0x10, 0xFF);
        SDL_RenderClear(window_.renderer);
        const float unit = std::min(screen.x, screen.y) / 20;
        const SDL_FRect bar{screen.x / 2 - unit / 2, screen.y / 2 - 4 * unit, unit, 5.5f * unit};
        const SDL_FRect dot{screen.x / 2 - unit / 2, screen.y / 2 + 2.5f * unit, unit, unit};
        SDL_SetRenderDrawColor(window_.renderer, 0xFF, 0xFF, 0xFF, 0xFF);
        SDL_RenderFillRectF(window_.renderer, &bar);
        SDL_RenderFillRectF(window_.renderer, &dot);
    }

    // The workshop's wall colour, while the first scene's stand-ins are still being made.
    void showWallColour() {
        SDL_SetRenderDrawColor(window_.renderer, 0xF6, 0xDF, 0xC0, 0xFF);
        SDL_RenderClear(window_.renderer);
        SDL_Texture* primer = primeDrawing();
        primeFill();
        SDL_RenderPresent(window_.renderer);
        stats_.windowShown(FrameStats::Clock::now());
        if (primer) SDL_DestroyTexture(primer);
    }

    // Once the first frame is on screen, what it did not wait for: every picture of the scene
    // at its full size (replacing the stand-ins as each comes), and the sound.
    void afterFirstFrame() {
        shownOnce_ = true;
        RasterCache& rasters = renderer_.rasters();
        rasters.pauseWorkers(false);
        rasters.holdBackPatientWorkers(false);
        // A background under another is cut to what the upper one shows of it once that one is
        // in: the part it is cut out of is made meanwhile, beside it, and first (the most work).
        // What was queued for later before the window showed moves ahead now, what the
        // workers made of it meanwhile is in.
        PictureList undecided;
        if (const SceneData* data = catalog_.find(engine_.sceneIndex())) {
            const PictureList full =
                picturesToRasterize(*data, engine_.camera(), rasters, &undecided);
            rasters.warmBases(undecided, /*urgent=*/true);
            rasters.warmInBackground(full, /*urgent=*/true);
        }
        if (!options_.verbose) quietSoundLibrary();
        audio_.start();
    }

    // A GL driver may compile its code for drawing a blended, tinted, turned texture the first
    // time it is asked to (Mesa's software GL does): one invisible pixel drawn that way in the
    // wall-coloured frame has it done while the art is still being rasterized, not in the first
    // frame of the scene.
    // Returns the texture it drew with, to be destroyed once the frame is presented.
    SDL_Texture* primeDrawing() {
        SDL_Texture* pixel = SDL_CreateTexture(window_.renderer, SDL_PIXELFORMAT_ABGR8888,
                                               SDL_TEXTUREACCESS_STATIC, 1, 1);
        if (!pixel) return nullptr;
        const Uint32 white = 0xFFFFFFFFu;
        SDL_UpdateTexture(pixel, nullptr, &white, 4);
        SDL_SetTextureBlendMode(pixel, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(pixel, SDL_ScaleModeLinear);
        SDL_SetTextureColorMod(pixel, 0xF6, 0xDF, 0xC0);  // the wall colour: nothing shows
        SDL_SetTextureAlphaMod(pixel, 1);
        const SDL_FRect at{0, 0, 1.5f, 1.5f};
        SDL_RenderCopyExF(window_.renderer, pixel, nullptr, &at, 10.0, nullptr, SDL_FLIP_NONE);
        SDL_RenderCopyF(window_.renderer, pixel, nullptr, &at);
        return pixel;
    }

    // Likewise for a blended fill with no texture, what the banner and the ad card draw: the
    // banner comes a second into the first scene, and compiling that code there took 5-6 ms of
    // this thread (intervals of 40-119 ms on a busy machine). One invisible pixel of it is drawn
    // in the wall-coloured frame, or else in the frame after the first drawn whole: the frames
    // before it carry the start-up's uploads, and that one is what start-up is measured by.
    void primeFill() {
        fillPrimed_ = true;
        SDL_BlendMode mode = SDL_BLENDMODE_NONE;
        Uint8 r = 0, g = 0, b = 0, a = 0;
        SDL_GetRenderDrawBlendMode(window_.renderer, &mode);
        SDL_GetRenderDrawColor(window_.renderer, &r, &g, &b, &a);
        SDL_SetRenderDrawBlendMode(window_.renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(window_.renderer, 0, 0, 0, 0);  // nothing shows
        const SDL_FRect at{0, 0, 1, 1};
        SDL_RenderFillRectF(window_.renderer, &at);
        SDL_SetRenderDrawBlendMode(window_.renderer, mode);
        SDL_SetRenderDrawColor(window_.renderer, r, g, b, a);
    }

    // A scene change waits only for quarter-size stand-ins (a sixteenth of the work) of the
    // pictures of which no other size is there to stand in (the warm-up made the whole scene, or
    // its stand-ins, if they fitted); every picture's own size is made in the background, once
    // the frame is presented.
    void sceneLoaded(const SceneData& data) {
        // The scene left behind lets its art go first: made beside it, the new scene's
        // pictures put a peak of both on top of the held art (+6.3 MiB at the menu's end).
        art_.sceneChanged(engine_);
        RasterCache& rasters = renderer_.rasters();
        // The GL driver frees a destroyed texture only once the frame drawn with it is presented
        // (Mesa's does), so until then the old scene's art is still there: the workers start
        // nothing before the present, and this frame makes no full-size picture (the menu's
        // end made the loading scene's backdrop, a screen's surface and its texture, beside the
        // menu's art: +14 MiB at 1080p). While they are held what is waited for is made here.
        rasters.pauseWorkers(true);
        workersHeld_ = true;
        PictureList now, soon, undecided;  // undecided ones: see SceneRenderer
        for (const auto& picture : picturesToRasterize(data, engine_.camera(), rasters, &undecided))
            (rasters.hasAnySize(picture.first) ? soon : now).push_back(picture);
        rasters.warmInBackground(soon, /*urgent=*/true);
        // On the one thread the browser has, the own sizes come in bands over the next frames,
        // so that entering a scene is no frame of most of a second.
        rasters.warm(quarterSize(now));
        rasters.warmInBackground(now, /*urgent=*/true);
        prerasterize(data, engine_.camera(), rasters, &renderer_.text(), /*pictures=*/false);
    }

    // The camera's screen is the renderer's output; a new size needs every raster again. They
    // are made in the background, first those of the scene on screen, whose old rasters stand
    // in meanwhile, so a resize costs no long frame.
    void fitScreen() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(window_.renderer, &w, &h);
        const Vec2 screen{static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))};
        pixelsPerDp_ = pixelsPerDp(window_.window, window_.renderer);
        const Camera::Insets insets = pageSafeArea(pixelsPerDp_);
        const Camera::Insets& was = engine_.camera().insets;
        const bool sameInsets = insets.left == was.left && insets.top == was.top &&
                                insets.right == was.right && insets.bottom == was.bottom;
        if (screen == engine_.camera().screen && sameInsets && fitted_) return;
        engine_.camera().screen = screen;
        engine_.camera().insets = insets;
        lifecycle_.screenUpright(upright(screen), engine_, &audio_);
        if (fitted_) {
            renderer_.screenChanged();
            art_.resized(engine_);
        }
        fitted_ = true;
    }

    void events(float dt) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT || e.type == SDL_APP_TERMINATING) running_ = false;
            if (e.type == SDL_KEYDOWN && !e.key.repeat) key(e.key.keysym.sym);
            if (e.type == SDL_WINDOWEVENT) {
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) fitScreen();
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) minimised_ = true;
                if (e.window.event == SDL_WINDOWEVENT_RESTORED ||
                    e.window.event == SDL_WINDOWEVENT_MAXIMIZED)
                    minimised_ = false;
            }
            lifecycle_.handle(e, engine_, &audio_);
            audio_.handle(e);
            // A device that dropped its context while away: every texture is made again, once
            // the window may draw.
            if (e.type == SDL_RENDER_DEVICE_RESET || e.type == SDL_RENDER_TARGETS_RESET)
                texturesLost_ = true;
            if (e.type == SDL_APP_LOWMEMORY) art_.lowMemory();
            int ww = 0, wh = 0;
            SDL_GetWindowSize(window_.window, &ww, &wh);
            const auto action = pointer_.translate(
                e, {static_cast<float>(ww), static_cast<float>(wh)}, engine_.camera().screen);
            if (action && !lifecycle_.away()) deliver(*action, dt);
        }
    }

    // The demo's hand as the events a person's makes, queued for the next frame's input: the
    // mouse in window coordinates, a finger in fractions of the window.
    void pushHand(Autoplayer::Touch touch, Vec2 screen) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_.window, &ww, &wh);
        const Vec2 out = engine_.camera().screen;
        const float fx = screen.x / std::max(out.x, 1.0f), fy = screen.y / std::max(out.y, 1.0f);
        SDL_Event e{};
        if (options_.demoHand == DemoHand::Mouse) {
            const int x = static_cast<int>(std::lround(fx * static_cast<float>(ww)));
            const int y = static_cast<int>(std::lround(fy * static_cast<float>(wh)));
            if (touch == Autoplayer::Touch::Move) {
                e.type = SDL_MOUSEMOTION;
                e.motion.x = x;
                e.motion.y = y;
                e.motion.state = SDL_BUTTON_LMASK;
            } else {
                e.type = touch == Autoplayer::Touch::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                e.button.button = SDL_BUTTON_LEFT;
                e.button.state = touch == Autoplayer::Touch::Down ? SDL_PRESSED : SDL_RELEASED;
                e.button.clicks = 1;
                e.button.x = x;
                e.button.y = y;
            }
        } else {
            e.type = touch == Autoplayer::Touch::Down   ? SDL_FINGERDOWN
                     : touch == Autoplayer::Touch::Move ? SDL_FINGERMOTION
                                                        : SDL_FINGERUP;
            e.tfinger.touchId = 1;
            e.tfinger.fingerId = 1;
            e.tfinger.x = fx;
            e.tfinger.y = fy;
            e.tfinger.pressure = 1;
        }
        e.common.timestamp = SDL_GetTicks();
        SDL_PushEvent(&e);
    }

    // In the demo nobody else is there to close an ad card: the player taps its close button
    // as soon as it shows, as a person would.
    void closeCardInDemo() {
        const OverlayCard* card = engine_.overlay().card();
        if (!card || !closeShown_) {
            demoClosing_ = false;
            return;
        }
        if (demoClosing_) return;
        demoClosing_ = true;
        const SDL_FRect b = closeButtonArea(engine_.camera().screen, pixelsPerDp_);
        const Vec2 centre{b.x + b.w / 2, b.y + b.h / 2};
        if (options_.demoHand == DemoHand::Direct) {
            deliver({PointerAction::Kind::Down, centre}, 0);
            deliver({PointerAction::Kind::Up, centre}, 0);
        } else {
            pushHand(Autoplayer::Touch::Down, centre);
            pushHand(Autoplayer::Touch::Up, centre);
        }
    }

    // A card over the game takes the pointer itself: only its close button answers.
    void drawCard(FrameStats::Clock::time_point now) {
        const OverlayCard* card = engine_.overlay().card();
        if (!card) {
            cardSince_.reset();
            return;
        }
        if (!cardSince_) cardSince_ = now;
        closeShown_ =
            std::chrono::duration<float>(now - *cardSince_).count() >= card->closeButtonAfter;
        drawOverlay(window_.renderer, renderer_.text(), *card, engine_.camera().screen,
                    pixelsPerDp_, closeShown_);
    }

    void deliver(const PointerAction& a, float dt) {
        if (engine_.overlay().up()) {
            if (a.kind == PointerAction::Kind::Down && closeShown_ &&
                onCloseButton(a.screen, engine_.camera().screen, pixelsPerDp_))
                engine_.overlay().close();
            return;
        }
        const double at = engine_.time() + dt;  // the frame that handles it
        Pointer& p = engine_.pointer();
        if (a.kind == PointerAction::Kind::Up && !(a.screen == lastScreen_)) {
            deliver({PointerAction::Kind::Move, a.screen}, dt);  // where it came up counts
        }
        switch (a.kind) {
            case PointerAction::Kind::Down:
                p.down(a.screen);
                break;
            case PointerAction::Kind::Move:
                p.move(a.screen);
                break;
            case PointerAction::Kind::Up:
                p.up();
                break;
        }
        lastScreen_ = a.screen;
        if (recorder_) recorder_->record(a, at, engine_.camera());
    }

    void key(SDL_Keycode k) {
        // Back quits from the menu; in the middle of a repair a stray press of it loses nothing
        // (the window's close button still quits).
        if ((k == SDLK_ESCAPE || k == SDLK_AC_BACK) && engine_.sceneIndex() == 0) running_ = false;
        if (k == SDLK_m) audio_.setMuted(!audio_.muted());
        if (k == SDLK_F11) {
            const bool full =
                (SDL_GetWindowFlags(window_.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
            SDL_SetWindowFullscreen(window_.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
    }

    const WindowOptions& options_;
    Window& window_;
    const SceneCatalog& catalog_;
    std::ofstream traceOut_;  // before the engine: its shutdown still traces
    Engine engine_;
    Audio audio_;
    ParticleWorld particles_;
    SdlPlatform platform_;
    SceneRenderer renderer_;
    TurnPhone turnPhone_;
    Lifecycle lifecycle_;
    PointerInput pointer_;
    std::optional<InputRecorder> recorder_;
    std::optional<Autoplayer> autoplayer_;
    FrameStats stats_;
    DrawCounts draws_;
    FramePacer pacer_{window_.window};
    FrameStats::Clock::time_point last_, quitAt_;
    Vec2 lastScreen_{-1, -1};
    std::optional<FrameStats::Clock::time_point> cardSince_;
    bool closeShown_ = false;
    float pixelsPerDp_ = 1;
    bool demoClosing_ = false;  // the demo has tapped the close button of the card that is up
    static constexpr double kUploadBudgetMs = 4;
    SceneArt art_{renderer_.rasters(), catalog_};
    int loadedScene_ = -1;
    bool running_ = true, fitted_ = false, minimised_ = false, sceneMissing_ = false;
    bool shownOnce_ = false;     // a frame has been presented
    bool workersHeld_ = false;   // from a scene change to its frame's present
    bool booting_ = false;       // within begin(): the first scene's load
    bool fillPrimed_ = false;    // see primeFill
    bool shownWhole_ = false;    // a frame with no stand-in in it has been presented
    bool texturesLost_ = false;  // the renderer's textures are to be made again
    long frames_ = 0;            // counted for options_.eachFrame
#ifdef __EMSCRIPTEN__
    Vec2 turnShownAt_{};  // the screen the turn picture was last drawn for, while upright
#endif
};

#ifdef __EMSCRIPTEN__

// In the browser the page owns the loop: everything the frames use lives on the heap for as
// long as the page does, and the browser calls one frame per display refresh.
struct BrowserRun {
    BrowserRun(const WindowOptions& o, GameData d) : options(o), data(std::move(d)) {}
    WindowOptions options;
    GameData data;
    SdlContext sdl{SdlContext::Mode::Window};
    Window window;
    std::optional<WindowGame> game;
    bool begun = false, firstFrameTold = false;
};

void browserFrame(void* arg) {
    auto* run = static_cast<BrowserRun*>(arg);
    if (!run->begun) {
        // A start in a scene whose data is still on its way waits for it, the page's loading
        // picture up.
        if (!run->game->engine().sceneReady(run->options.scene)) {
            EM_ASM({
                if (Module.fetchLaterData) Module.fetchLaterData();
            });
            return;
        }
        // The first scene's start is a task of its own, and its first frame the next one, so
        // that neither holds the page for long.
        run->game->begin();
        run->begun = true;
        return;
    }
    run->game->step();
    reportToPage(run->game->engine(), run->game->standInsDrawn(), run->game->cardLayout(),
                 run->game->cardCloseShown());
    if (!run->firstFrameTold) {  // the page takes its loading picture away
        run->firstFrameTold = true;
        EM_ASM({
            if (Module.onFirstFrame) Module.onFirstFrame();
        });
    }
    if (!run->game->running()) {
        run->game->finish();
        emscripten_cancel_main_loop();
    }
}

#endif

#ifndef __EMSCRIPTEN__

// The data, checked, and the raster cache with the first scene's pictures queued: made on a
// thread of their own while SDL starts.
struct FirstScene {
    GameData data;
    std::unique_ptr<RasterCache> rasters;
};

// The quarter-size stand-ins are queued for the first frame, and behind them the full pictures
// for the patient workers, held back to the lowest priority so that they take only what SDL,
// the GL context and the first frame leave of the cores; where they could not be raised again
// after, the full pictures wait for the first frame (afterFirstFrame): at their usual priority
// beside it they slowed the first frame by 7-15% on a loaded machine, and the first picture is
// what a child waits for. (A full-screen window's size is not known yet: it waits.)
FirstScene prepareFirstScene(const WindowOptions& o) {
    FirstScene first{prepareRun(o.data, o.settingsFile, o.presets, o.scene), nullptr};
    first.rasters = std::make_unique<RasterCache>(nullptr, first.data.source);
    if (const SceneData* scene = first.data.catalog.find(o.scene); scene && !o.fullscreen) {
        Camera expected;
        expected.screen = {static_cast<float>(o.width), static_cast<float>(o.height)};
        queueFirstFrame(*scene, expected, *first.rasters,
                        first.rasters->holdBackPatientWorkers(true));
    }
    return first;
}

#endif

}  // namespace

int runWindowed(const WindowOptions& o, std::ostream& err) {
#ifdef __GLIBC__
    // Big blocks (a picture's surface) come straight from the system and go straight back when
    // freed, instead of the allocator raising its threshold and keeping them.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
#ifdef __EMSCRIPTEN__
    GameData data;
    try {
        data = prepareRun(o.data, o.settingsFile, o.presets, o.scene);
    } catch (const RunError& e) {
        err << e.what() << "\n";
        return 2;
    }
    try {
        auto* run = new BrowserRun(o, std::move(data));  // lives as long as the page
        // The page sizes the canvas; the window takes its size, at the screen's pixel ratio.
        double cssW = 0, cssH = 0;
        emscripten_get_element_css_size("#canvas", &cssW, &cssH);
        const int w = std::max(1, static_cast<int>(cssW)), h = std::max(1, static_cast<int>(cssH));
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        run->window.window =
            SDL_CreateWindow("Truck Workshop", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w,
                             h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!run->window.window) throw SdlError("cannot open the window");
        run->window.renderer = SDL_CreateRenderer(
            run->window.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!run->window.renderer) throw SdlError("cannot draw into the canvas");
        run->game.emplace(run->options, run->window, run->data,
                          std::make_unique<RasterCache>(nullptr, run->data.source));
        // The first frames begin the game (browserFrame), each in a task of its own.
        emscripten_set_main_loop_arg(browserFrame, run, 0, 0);
    } catch (const std::runtime_error& e) {
        err << e.what() << "\n";
        return 2;
    }
    return 0;
#else
    // SDL starts (~30 ms, mostly waiting for the display server) while one thread loads the
    // GL driver and another reads the data and queues the first scene's art. SDL learns what
    // the processor can do here first: the raster workers ask too, and SDL's answer is not
    // guarded.
    GlWarmUp glDriver;
    SDL_HasSSE2();
    auto preparing = std::async(std::launch::async, [&o] { return prepareFirstScene(o); });
    std::optional<SdlContext> sdl;
    std::string noSdl;
    try {
        sdl.emplace(SdlContext::Mode::Window);
    } catch (const std::runtime_error& e) {  // SdlError, NoDisplay
        noSdl = e.what();
    }
    // A problem with the data is told first, and before any window shows.
    FirstScene first;
    try {
        first = preparing.get();
    } catch (const std::runtime_error& e) {  // RunError
        err << e.what() << "\n";
        return 2;
    }
    if (!sdl) {
        err << noSdl << "\n";
        return 2;
    }
    try {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        Window w;
        const Uint32 flags =
            SDL_WINDOW_RESIZABLE | (o.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        w.window = SDL_CreateWindow("Truck Workshop", SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
        if (!w.window) throw SdlError("cannot open the window");
        w.renderer =
            SDL_CreateRenderer(w.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!w.renderer) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
        if (!w.renderer) throw SdlError("cannot draw into the window");
        glDriver.finish();
        keepGlDriverLoaded();
        endRunOnLostDisplay();
        WindowGame game(o, w, first.data, std::move(first.rasters));
        game.run();
        if (const int signal = stopSignal()) {
            err << stopMessage(signal, game.gameTime()) << "\n";
            return stopExitCode(signal);
        }
        if (game.failed()) return 1;
    } catch (const std::runtime_error& e) {  // SdlError, or the record file
        err << e.what() << "\n";
        return 2;
    }
    return 0;
#endif
}

}  // namespace tw::sdl
