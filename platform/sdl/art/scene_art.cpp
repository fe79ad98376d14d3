#include "platform/sdl/art/scene_art.hpp"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <map>
#include <vector>

#include <tw/engine.hpp>
#include <tw/game_info.hpp>
#include <tw/scene_loader.hpp>
#include "platform/sdl/art/prerasterize.hpp"

namespace tw::sdl {

void trimHeap() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

namespace {

std::size_t bytesOf(const PixelSize& size) {
    const int w = size.cropped() ? size.cropW : size.w, h = size.cropped() ? size.cropH : size.h;
    return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
}

std::size_t bytesOf(const std::set<RasterCache::Key>& keys) {
    std::size_t bytes = 0;
    for (const auto& key : keys) bytes += bytesOf(key.second);
    return bytes;
}

// Those of `pictures` not in `held`.
PictureList besides(const PictureList& pictures, const std::set<RasterCache::Key>& held) {
    PictureList more;
    for (const auto& picture : pictures)
        if (!held.count(picture)) more.push_back(picture);
    return more;
}

}  // namespace

std::size_t bytesOf(const PictureList& pictures) {
    std::size_t bytes = 0;
    for (const auto& picture : pictures) bytes += bytesOf(picture.second);
    return bytes;
}

SceneArt::SceneArt(RasterCache& rasters, const SceneCatalog& catalog, bool standIns)
    : rasters_(rasters), catalog_(catalog), standIns_(standIns) {
    rasters_.onGrow([this](std::size_t more) { makeRoom(more); });
}

SceneArt::~SceneArt() {
    rasters_.onGrow(nullptr);
}

std::size_t SceneArt::budget() const {
    return static_cast<std::size_t>(kScreensHeld * static_cast<double>(screenBytes_));
}

bool SceneArt::listKept(const Engine& engine) {
    const Camera& camera = engine.camera();
    bool waiting = false;
    auto pictures = [&](int scene) {
        PictureList undecided;
        const SceneData* data = catalog_.find(scene);
        if (!data) return PictureList{};
        PictureList all = picturesOf(*data, camera, rasters_, &undecided);
        waiting = waiting || !undecided.empty();
        // Undecided ones count at the part the screen shows, more than they will need.
        all.insert(all.end(), undecided.begin(), undecided.end());
        return all;
    };
    const PictureList own = pictures(kept_);
    own_ = {own.begin(), own.end()};
    keep_ = own_;
    quarters_.clear();
    for (const Warmed& w : warmed_) {
        const PictureList full = pictures(w.scene);
        for (const auto& picture : w.full ? full : quarterSize(full)) {
            if (given_.count(picture)) continue;
            keep_.insert(picture);
            if (!w.full) quarters_.insert(picture);
        }
    }
    return waiting;
}

void SceneArt::sceneChanged(const Engine& engine) {
    const int current = engine.sceneIndex();
    screenBytes_ = static_cast<std::size_t>(engine.camera().screen.x) *
                   static_cast<std::size_t>(engine.camera().screen.y) * 4;
    // The window's surfaces in flight: beside the art held, a screen's worth at a time.
    if (standIns_)
        rasters_.holdAtMost(budget() + static_cast<std::size_t>(kScreensInFlight *
                                                                static_cast<double>(screenBytes_)));
    if (current == kept_) return;
    kept_ = current;
    decided_ = -1;
    warmed_.clear();
    given_.clear();
    undecided_ = listKept(engine);
    std::set<RasterCache::Key> now = keep_;
    if (standIns_) {
        // Its quarter-size stand-ins, warmed for it or for the first frame, stay until its
        // own rasters have taken over.
        for (const auto& key : quarterSize(PictureList(own_.begin(), own_.end())))
            if (rasters_.has(key.first, key.second)) {
                standing_.insert(key);
                now.insert(key);
            }
    }
    // The scene left behind goes before the new one is drawn, so that the two are never held
    // at once; the new one's pictures were made while the old one played, if they fitted.
    if (rasters_.evictUnused(now, -1) > 0) trimHeap();
}

void SceneArt::decideWarmUp(const Engine& engine) {
    decided_ = kept_;
    // One scene ahead, the first of those it may load whose art fits beside this one's within
    // the budget: rasters made for a choice the player may not make would crowd out memory.
    // Those before it that do not fit get their quarter-size stand-ins, if those fit.
    const SceneEntry* entry = GameInfo::instance().scene(kept_);
    const std::vector<int> candidates = entry ? entry->next : std::vector<int>{kept_ + 1};
    std::set<RasterCache::Key> held = keep_;
    PictureList queued;
    for (int index : candidates) {
        const SceneData* next = catalog_.find(index);
        if (!next || index == kept_) continue;
        PictureList undecided;
        PictureList full = picturesOf(*next, engine.camera(), rasters_, &undecided);
        PictureList all = full;
        all.insert(all.end(), undecided.begin(), undecided.end());
        const PictureList more = besides(all, held);
        if (bytesOf(held) + bytesOf(more) <= budget()) {
            warmed_.push_back({index, true});
            held.insert(more.begin(), more.end());
            for (const auto& picture : besides(full, keep_))
                if (!rasters_.has(picture.first, picture.second)) queued.push_back(picture);
            rasters_.warmBases(undecided);
            break;
        }
        const PictureList quarters = besides(quarterSize(all), held);
        if (bytesOf(held) + bytesOf(quarters) > budget()) continue;
        warmed_.push_back({index, false});
        held.insert(quarters.begin(), quarters.end());
        for (const auto& picture : quarters)
            if (!rasters_.has(picture.first, picture.second)) queued.push_back(picture);
    }
    undecided_ = listKept(engine) || undecided_;
    rasters_.warmInBackground(queued);
}

void SceneArt::warmNext(const Engine& engine, double uploadBudgetMs) {
    rasters_.collect(uploadBudgetMs);
    sceneChanged(engine);
    if (relist_) {
        relist_ = false;
        undecided_ = listKept(engine);
    }
    if (settling_) {
        // After a resize, the scene on screen first; then the warm-up at the new size.
        if (rasters_.warmingInBackground()) return;
        settling_ = false;
    }
    if (undecided_) {
        // A picture over another has been made since: what it hides is known now.
        const std::set<RasterCache::Key> was = keep_;
        undecided_ = listKept(engine);
        PictureList coming;
        for (const auto& key : keep_)
            if (!was.count(key) && !own_.count(key) && !rasters_.has(key.first, key.second))
                coming.push_back(key);
        rasters_.warmInBackground(coming);
    }
    if (kept_ == decided_) return;
    // Not before the scene on screen knows what its own pictures take: a background still
    // counted at the part the screen shows (the menu's interior, until the facade is in) left
    // no room for the next scene's stand-ins, and its change waited for the pictures.
    if (undecided_) return;
    // Not before the next scenes' data is here (the browser's later package): asked again
    // next frame.
    const SceneEntry* entry = GameInfo::instance().scene(kept_);
    for (int index : entry ? entry->next : std::vector<int>{kept_ + 1})
        if (!engine.sceneReady(index)) return;
    decideWarmUp(engine);
}

void SceneArt::swapOutStandIns() {
    if (standing_.empty()) return;
    // A stand-in goes once every raster its picture is kept at is in.
    std::map<std::string, bool> allIn;
    for (const auto& key : keep_) {
        auto [it, fresh] = allIn.try_emplace(key.first, true);
        it->second = it->second && rasters_.has(key.first, key.second);
    }
    bool gone = false;
    for (auto it = standing_.begin(); it != standing_.end();) {
        const bool held = rasters_.has(it->first, it->second);
        const bool kept = keep_.count(*it) != 0;
        auto in = allIn.find(it->first);
        if (held && !kept && (in == allIn.end() || in->second)) {
            rasters_.drop(*it);
            gone = true;
        }
        if (!held || kept || (in == allIn.end() || in->second))
            it = standing_.erase(it);
        else
            ++it;
    }
    if (gone) trimHeap();
}

void SceneArt::makeRoom(std::size_t more) {
    auto over = [&] { return rasters_.textureBytes() + more > budget(); };
    if (screenBytes_ == 0 || !over()) return;
    // First what was made for a moment and was not drawn in this frame or the last (a growing
    // picture's earlier steps), then the next scene's warm-up, smallest first: those are the
    // quickest to make when it comes. The scene on screen keeps all it draws.
    if (rasters_.evictUnused(keep_, 1) > 0) trimHeap();
    if (!over()) return;
    std::vector<RasterCache::Key> warm;
    for (const auto& key : keep_)
        if (!own_.count(key)) warm.push_back(key);
    // The stand-ins last: they are what lets a scene that does not fit show at once.
    std::sort(warm.begin(), warm.end(), [&](const auto& a, const auto& b) {
        const bool qa = quarters_.count(a) != 0, qb = quarters_.count(b) != 0;
        if (qa != qb) return qb;
        return bytesOf(a.second) < bytesOf(b.second);
    });
    bool gone = false;
    for (const auto& key : warm) {
        if (!over()) break;
        given_.insert(key);
        keep_.erase(key);
        if (rasters_.has(key.first, key.second)) {
            rasters_.drop(key);
            gone = true;
        }
    }
    if (gone) trimHeap();
}

void SceneArt::letGo() {
    ++framesSinceSweep_;
    swapOutStandIns();
    if (framesSinceSweep_ >= kSweepFrames) {
        framesSinceSweep_ = 0;
        if (rasters_.evictUnused(keep_, kSweepFrames) > 0) trimHeap();
    }
    makeRoom(0);
}

void SceneArt::lowMemory() {
    rasters_.dropLater();
    decided_ = kept_;  // no warm-up again in this scene
    warmed_.clear();
    given_.clear();
    quarters_.clear();
    standing_.clear();
    keep_ = own_;
    if (rasters_.evictUnused(own_, -1) > 0) trimHeap();
}

void SceneArt::resized(const Engine& engine) {
    // Every raster held is of the old size now: it stands in until the new ones are in.
    for (const auto& key : rasters_.keys()) standing_.insert(key);
    decided_ = -1;
    warmed_.clear();
    given_.clear();
    relist_ = settling_ = true;
    // A background under another follows once the upper one is in (see listKept).
    PictureList undecided;
    if (const SceneData* data = catalog_.find(engine.sceneIndex())) {
        rasters_.warmInBackground(picturesToRasterize(*data, engine.camera(), rasters_, &undecided),
                                  /*urgent=*/true);
        rasters_.warmBases(undecided, /*urgent=*/true);
    }
}

}  // namespace tw::sdl
