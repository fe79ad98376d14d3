/*
 * Runs the game frame by frame and owns the life of scenes, objects and behaviours. A frame starts
 * new behaviours, advances physics and input, runs updates, sequences and tweens, then frees what
 * has ended and loads a requested scene. Destroying or removing only marks things and cuts their
 * ties; cleanup() calls the destroyed hooks and frees the memory. That is why hooks may destroy
 * objects while lists are being walked. Component changes and events pass through EngineParts to
 * the trace, the platform or the hooks.
 */
#include <tw/engine.hpp>

#include "engine_parts.hpp"
#include "physics.hpp"

#include <tw/errors.hpp>
#include <tw/game_info.hpp>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace tw {

bool Engine::abortsOnBugByDefault() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

Engine::Engine() : scene_(*this), physics_(std::make_unique<Physics>(*this)), pointer_(*this) {
    tweens_.setScene(&scene_);
    overlay_.onChange = [this](bool up) {
        // A paused frame() returns before pointer_.process(), so a touch in progress is cancelled
        // as the overlay comes up.
        if (up) pointer_.cancel();
        platform_->gamePaused(paused());
    };
}

void EngineParts::colliderChanged(Engine& e, BoxCollider& collider) {
    e.physics_->colliderEnabledChanged(collider);
}

Engine::~Engine() {
    shutdown();
}

void Engine::shutdown() {
    // A clean shutdown: every object ends as in a scene load, kept ones too, so destroyed hooks
    // let go of whatever outlives the engine (single instances held in class-wide members).
    // Whoever listened to the trace, the log and the platform may be gone already.
    trace_.sink = nullptr;
    log_.sink = nullptr;
    platform_ = &headless_;
    for (auto& obj : scene_.objects_) scene_.destroy(*obj);
    cleanup();
    // Cleared after cleanup() so that whatever a destroyed hook started goes too.
    sequences_.clear();
    tweens_.clear();
}

void Engine::frame(float dt) {
    // While the awaited scene is not ready the whole frame is skipped, so game time and the frame
    // count stand still. This comes before the pause check, so an awaited scene loads even during
    // a pause.
    if (waitingFor_ >= 0) {
        if (!sceneReady(waitingFor_)) return;
        loadNow(std::exchange(waitingFor_, -1));
    }
    if (paused()) return;
    time_ += dt;
    ++frame_;
    // Must come before any hook runs: tweens requested in this frame take its number and so do not
    // move in the step() below.
    tweens_.beginFrame(frame_);
    startPending();
    physics_->advance(dt);
    pointer_.process();
    updateAll();
    sequences_.resumeDue(time_, frame_,
                         [this](Behaviour* b, const std::exception_ptr& e) { reportBug(b, e); });
    // After updates and sequences, so for an object being tweened the tween's value wins over one
    // a hook set in this frame.
    tweens_.step(dt);
    for (const auto& obj : scene_.objects_) {
        if (auto* animator = obj->findComponent<SpriteAnimator>(); animator && animator->playing)
            animator->step(dt);
        if (auto* emitter = obj->findComponent<ParticleEmitter>(); emitter && emitter->playing)
            emitter->step(dt);
    }
    cleanup();
    if (pendingLoad_ >= 0) {
        // Reset before loading, so that a load requested while the new scene is being built is
        // kept for the next frame.
        const int index = std::exchange(pendingLoad_, -1);
        if (sceneReady(index))
            loadNow(index);
        else
            waitingFor_ = index;
    }
}

void Engine::startPending() {
    // Behaviours added by a start hook start in the same pass.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Behaviour* b = pendingStart_[i];
        // A disabled behaviour stays in the list and is tried again each frame until it is
        // enabled.
        if (b->removed_ || b->object_->destroyed() || !b->enabled_) continue;
        b->started_ = true;
        run(*b, [b] { b->start(); });
    }
    std::erase_if(pendingStart_, [](Behaviour* b) { return b->started_; });
}

// Walks by index because a hook may add objects or behaviours and make the vectors reallocate.
// Nothing is erased during the walk, since only cleanup() does that. Behaviours not yet started
// wait for the next startPending().
void Engine::updateAll() {
    auto& objects = scene_.objects_;
    const std::size_t count = objects.size();  // objects made during update wait a frame
    for (std::size_t i = 0; i < count; ++i) {
        GameObject& obj = *objects[i];
        if (obj.destroyed()) continue;
        const std::size_t behaviours = obj.behaviours_.size();
        for (std::size_t j = 0; j < behaviours && !obj.destroyed(); ++j) {
            Behaviour& b = *obj.behaviours_[j];
            if (b.started_ && b.enabled_ && !b.removed_) run(b, [&b] { b.update(); });
        }
    }
}

void EngineParts::behaviourAdded(Engine& e, Behaviour& b) {
    e.pendingStart_.push_back(&b);
    e.run(b, [&b] { b.awake(); });
}

// Works in three passes so that the whole batch is marked created and has its bodies before the
// first awake hook, and every awake hook has run before any sound, emitter or animation starts.
void Engine::activate(const std::vector<GameObject*>& objects) {
    for (GameObject* obj : objects) {
        obj->created_ = true;
        if (obj->findComponent<BoxCollider>()) physics_->addBody(*obj);
    }
    for (GameObject* obj : objects) {
        for (std::size_t j = 0; j < obj->behaviours_.size(); ++j)
            EngineParts::behaviourAdded(*this, *obj->behaviours_[j]);
    }
    for (GameObject* obj : objects) {
        if (obj->destroyed()) continue;  // a second copy of a single object removed itself
        if (auto* a = obj->findComponent<AudioSource>(); a && a->playOnStart) a->play();
        if (auto* p = obj->findComponent<ParticleEmitter>(); p && p->playOnStart) p->play();
        if (auto* s = obj->findComponent<SpriteAnimator>(); s && s->playOnStart) s->play();
    }
}

// Cuts the object off from sequences, tweens, pointer and physics at once, but leaves its memory
// alone: a hook of this very object may still be running.
void EngineParts::objectDestroyed(Engine& e, GameObject& obj) {
    e.needsCleanup_ = true;
    for (auto& b : obj.behaviours_) e.sequences_.endOwnedBy(b.get());
    e.tweens_.endFor(obj);
    e.pointer_.forget(obj);
    // The body goes at once so that no more trigger events name the object.
    e.physics_->removeBody(obj);
}

void Engine::cleanup() {
    auto& objects = scene_.objects_;
    auto gone = [](const auto& b) { return b->removed_; };
    // A destroyed hook may destroy or remove more; those are told before anything is freed.
    for (int pass = 0; needsCleanup_ && pass < 8; ++pass) {
        needsCleanup_ = false;
        // Collected first and called afterwards, because a destroyed hook may add objects and so
        // break the loops over them. Setting ended_ ensures that each hook is called once.
        std::vector<Behaviour*> ending;
        for (auto& obj : objects)
            for (auto& b : obj->behaviours_)
                if ((b->removed_ || obj->destroyed()) && !b->ended_) {
                    b->removed_ = b->ended_ = true;
                    ending.push_back(b.get());
                }
        for (Behaviour* b : ending) run(*b, [b] { b->destroyed(); });
        // Again after the hooks, which may have started new sequences.
        for (Behaviour* b : ending) sequences_.endOwnedBy(b);
        // If a hook of A destroys B, the next pass tells B, and both are freed together. After
        // eight passes the rest waits for the next call, as needsCleanup_ is still set.
        if (needsCleanup_) continue;
        sequences_.collect();
        // Pending starts are raw pointers, so they must go before the behaviours are freed below.
        std::erase_if(pendingStart_, [](Behaviour* b) { return b->removed_; });
        for (auto& obj : objects)
            if (!obj->destroyed()) std::erase_if(obj->behaviours_, gone);
        std::erase_if(objects, [](const std::unique_ptr<GameObject>& o) { return o->destroyed(); });
    }
    // Also runs when nothing was destroyed, for sequences that ended by themselves.
    sequences_.collect();
}

// The behaviour is only marked here; its destroyed hook and its release follow in cleanup().
void EngineParts::behaviourRemoved(Engine& e, Behaviour& b) {
    b.removed_ = true;
    e.sequences_.endOwnedBy(&b);
    e.needsCleanup_ = true;
}

void Engine::unloadScene() {
    for (auto& obj : scene_.objects_)
        if (!obj->persistent() && !obj->destroyed()) {
            // Children of a kept object stay with it.
            bool kept = false;
            for (Transform* t = obj->transform().parent(); t; t = t->parent())
                kept = kept || t->object().persistent();
            if (!kept) scene_.destroy(*obj);
        }
    cleanup();
    // After cleanup(), so destroyed hooks can still read the old scene's paths.
    scene_.paths_.clear();
}

// The scene table decides what follows, which need not be the next index.
void Engine::loadNext() {
    const int here = sceneIndex();
    const std::optional<int> next = GameInfo::instance().likelyNext(here);
    if (!next)
        throw ProgrammingError("scene " + std::to_string(here) +
                               " asks for the next scene, and the scene table leads it nowhere");
    loadScene(*next);
}

void Engine::loadNow(int index) {
    // Destroyed hooks of the old scene still see the old index; hooks run by the builder see the
    // new one. If the builder fails, the old scene is already gone and the failure is recorded.
    unloadScene();
    scene_.index_ = index;
    trace_.emit(time_, "scene", std::to_string(index));
    if (builder_ && !builder_(*this, index)) {
        failures_.push_back("no scene with index " + std::to_string(index));
        writeLog(failures_.back());
    }
}

void Engine::writeLog(std::string_view line) {
    log_.write(line);
    trace_.emit(time_, "log", line);
}

void Engine::openUrl(const std::string& address) {
    trace_.emit(time_, "url", address);
    platform_->openUrl(address);
}

void Engine::setMultiTouch(bool on) {
    multiTouch_ = on;
    platform_->setMultiTouch(on);
}

void Engine::reportFailure(const std::string& line) {
    diagnose(line);
    failures_.push_back(line);
    writeLog(line);
}

// Rethrows the stored exception to get at its message; one not derived from std::exception stays
// "unknown error". A line reads like "error: removedust on cloth: " plus the message. The abort
// comes last so that the line has been written everywhere first.
void Engine::reportBug(const Behaviour* where, const std::exception_ptr& error) {
    std::string what = "unknown error";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    std::string line = "error: ";
    if (where) {
        line += std::string(where->typeName()) + " on " + where->object().name() + ": ";
    }
    line += what;
    diagnose(line);
    failures_.push_back(line);
    writeLog(line);
    if (abortOnBug) std::abort();
}

void EngineParts::deliverTrigger(Engine& e, TriggerEvent kind, GameObject& to, BoxCollider& other) {
    if (to.destroyed()) return;
    // Counted beforehand, so a behaviour added by one of these hooks misses this event. Unlike
    // updateAll(), started_ is not asked for.
    const std::size_t count = to.behaviours_.size();
    for (std::size_t j = 0; j < count; ++j) {
        Behaviour& b = *to.behaviours_[j];
        if (b.removed_ || !b.enabled_) continue;
        switch (kind) {
            case TriggerEvent::Enter:
                e.run(b, [&] { b.enter(other); });
                break;
            case TriggerEvent::Stay:
                e.run(b, [&] { b.stay(other); });
                break;
            case TriggerEvent::Exit:
                e.run(b, [&] { b.exit(other); });
                break;
        }
    }
}

void EngineParts::deliverPointer(Engine& e, PointerHook hook, GameObject& to) {
    const std::size_t count = to.behaviours_.size();
    // Checked before each behaviour: once a hook destroys the object, the remaining ones are not
    // called.
    for (std::size_t j = 0; j < count && !to.destroyed(); ++j) {
        Behaviour& b = *to.behaviours_[j];
        if (b.removed_ || !b.enabled_) continue;
        switch (hook) {
            case PointerHook::Press:
                e.run(b, [&] { b.press(); });
                break;
            case PointerHook::Drag:
                e.run(b, [&] { b.drag(); });
                break;
            case PointerHook::Release:
                e.run(b, [&] { b.release(); });
                break;
        }
    }
}

void EngineParts::audioChanged(Engine& e, AudioSource& source, bool play) {
    e.trace_.emit(e.time_, "audio", source.owner->name() + (play ? " play" : " stop"));
    if (play)
        e.platform_->audioPlay(source);
    else
        e.platform_->audioStop(source);
}

void EngineParts::particlesChanged(Engine& e, ParticleEmitter& emitter, bool play) {
    e.trace_.emit(e.time_, "particles", emitter.owner->name() + (play ? " play" : " stop"));
    if (play)
        e.platform_->particlesPlay(emitter);
    else
        e.platform_->particlesStop(emitter);
}

// Only the trace hears of this; the platform is not told.
void EngineParts::buttonChanged(Engine& e, Button& button) {
    e.trace_.emit(e.time_, "button",
                  button.owner->name() + (button.enabled() ? " enabled" : " disabled"));
}

}  // namespace tw
