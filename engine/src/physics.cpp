#include "physics.hpp"

#include "engine_parts.hpp"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <unordered_set>

#include <tw/engine.hpp>
#include <tw/game_object.hpp>

namespace tw {

namespace {

BoxCollider* colliderOf(b2Fixture* f) {
    return reinterpret_cast<BoxCollider*>(f->GetUserData().pointer);
}

// A contact the game hears about: one side is a trigger and both colliders are enabled.
bool isTriggerContact(b2Contact* c) {
    const BoxCollider* a = colliderOf(c->GetFixtureA());
    const BoxCollider* b = colliderOf(c->GetFixtureB());
    return (a->trigger || b->trigger) && a->enabled() && b->enabled() && !a->owner->destroyed() &&
           !b->owner->destroyed();
}

Vec2 halfSizeOf(const GameObject& obj) {
    const BoxCollider& c = obj.collider();
    const Vec2 s = obj.transform().worldScale2D();
    // Box2D needs a real box; a flattened object keeps a sliver of one.
    return {std::max(std::fabs(c.size.x * s.x) / 2, 1e-4f),
            std::max(std::fabs(c.size.y * s.y) / 2, 1e-4f)};
}

// The box's offset scales (and mirrors) with its object, as the pointer's hit test has it.
b2Vec2 offsetOf(const GameObject& obj) {
    const BoxCollider& c = obj.collider();
    const Vec2 s = obj.transform().worldScale2D();
    return {c.offset.x * s.x, c.offset.y * s.y};
}

}  // namespace

struct Physics::Impl : b2ContactListener {
    b2World world{b2Vec2(0, 0)};
    bool suppressEnds = false;
    // Colliders, not Box2D pointers: a handler may disable a collider (which frees its contacts)
    // while the rest of the step's events are delivered.
    struct Queued {
        TriggerEvent kind;
        BoxCollider* a;
        BoxCollider* b;
    };
    std::vector<Queued> queue;
    std::unordered_set<b2Contact*> begunThisStep;

    void BeginContact(b2Contact* c) override {
        queue.push_back(
            {TriggerEvent::Enter, colliderOf(c->GetFixtureA()), colliderOf(c->GetFixtureB())});
        begunThisStep.insert(c);
    }
    void EndContact(b2Contact* c) override {
        if (suppressEnds) return;
        queue.push_back(
            {TriggerEvent::Exit, colliderOf(c->GetFixtureA()), colliderOf(c->GetFixtureB())});
        begunThisStep.erase(c);
    }
};

Physics::Physics(Engine& engine) : impl_(std::make_unique<Impl>()), engine_(engine) {
    impl_->world.SetContactListener(impl_.get());
    impl_->world.SetAllowSleeping(false);      // the adapter decides when bodies sleep
    impl_->world.SetContinuousPhysics(false);  // nothing here moves by velocity
}

Physics::~Physics() = default;

void Physics::addBody(GameObject& obj) {
    Body& body = obj.addComponent<Body>();
    if (body.handle) return;
    if (bodies_.size() >= kMaxBodies) {
        // Bodies on one spot meet in pairs, so a world without a bound (a copy made every few
        // seconds, each with its collider) would one day take every frame and all the memory.
        // Past the bound an object keeps its collider for the pointer but meets nothing.
        if (!toldFull_)
            engine_.reportFailure("error: the physics world holds " + std::to_string(kMaxBodies) +
                                  " bodies; " + obj.name() + " and any after it get none");
        toldFull_ = true;
        return;
    }
    const BoxCollider& collider = obj.collider();
    const Vec3 p = obj.transform().position();
    const float angle = obj.transform().worldAngleZ() * kDegToRad;
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(p.x, p.y);
    def.angle = angle;
    def.awake = !body.startAsleep;
    def.gravityScale = 0;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&obj);
    body.handle = impl_->world.CreateBody(&def);
    const Vec2 half = halfSizeOf(obj);
    b2PolygonShape box;
    const b2Vec2 offset = offsetOf(obj);
    box.SetAsBox(half.x, half.y, offset, 0);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.isSensor = true;
    fixture.density = 0;  // sensors need no mass (and a zero-scale box has none to give)
    fixture.userData.pointer = reinterpret_cast<uintptr_t>(&obj.collider());
    body.handle->CreateFixture(&fixture);
    body.handle->SetEnabled(collider.enabled());
    body.syncedPosition = {p.x, p.y};
    body.syncedAngle = angle;
    body.syncedHalfSize = half;
    body.syncedOffset = {offset.x, offset.y};
    body.restTime = body.startAsleep ? kTimeToSleep : 0;
    body.slot = bodies_.size();
    bodies_.push_back(&obj);
}

void Physics::removeBody(GameObject& obj) {
    Body* body = obj.findComponent<Body>();
    if (!body || !body->handle) return;
    if (delivering_) {
        // Events of this step may still name it: out of the world now, freed after the step.
        impl_->suppressEnds = true;
        body->handle->SetEnabled(false);
        impl_->suppressEnds = false;
        doomed_.push_back(&obj);
        return;
    }
    impl_->suppressEnds = true;
    impl_->world.DestroyBody(body->handle);
    impl_->suppressEnds = false;
    body->handle = nullptr;
    bodies_.erase(bodies_.begin() + static_cast<std::ptrdiff_t>(body->slot));
    for (std::size_t i = body->slot; i < bodies_.size(); ++i) bodies_[i]->body().slot = i;
}

void Physics::colliderEnabledChanged(BoxCollider& collider) {
    Body* body = collider.owner->findComponent<Body>();
    if (!body || !body->handle) return;
    impl_->suppressEnds = true;
    body->handle->SetEnabled(collider.enabled());
    impl_->suppressEnds = false;
}

void Physics::setAwake(GameObject& obj, bool awake) {
    Body& body = obj.body();
    if (!body.handle) return;
    body.handle->SetAwake(awake);
    body.restTime = awake ? 0 : kTimeToSleep;
}

void Physics::advance(float dt) {
    accumulator_ += dt;
    while (accumulator_ + 1e-6f >= kStep) {
        accumulator_ -= kStep;
        step();
    }
}

void Physics::syncBodies() {
    for (GameObject* obj : bodies_) {
        Body& body = obj->body();
        const Vec3 p = obj->transform().position();
        const float angle = obj->transform().worldAngleZ() * kDegToRad;
        const Vec2 half = halfSizeOf(*obj);
        const bool moved = p.x != body.syncedPosition.x || p.y != body.syncedPosition.y ||
                           angle != body.syncedAngle;
        const b2Vec2 offset = offsetOf(*obj);
        const bool resized =
            half != body.syncedHalfSize || Vec2{offset.x, offset.y} != body.syncedOffset;
        if (resized) {
            // Reshape in place: a new fixture would end and restart the contacts.
            auto* box = static_cast<b2PolygonShape*>(body.handle->GetFixtureList()->GetShape());
            box->SetAsBox(half.x, half.y, offset, 0);
            body.syncedHalfSize = half;
            body.syncedOffset = {offset.x, offset.y};
        }
        if (moved || resized) {
            body.handle->SetTransform(b2Vec2(p.x, p.y), angle);
            body.syncedPosition = {p.x, p.y};
            body.syncedAngle = angle;
        }
        // A held tool that works by resting on its target counts as moved on every step.
        const bool heldAwake = body.awakeWhileHeld && engine_.pointer().pressedObject() == obj;
        if (moved || heldAwake) {
            body.handle->SetAwake(true);
            body.restTime = 0;
        }
    }
}

void Physics::step() {
    syncBodies();
    Impl& impl = *impl_;
    impl.queue.clear();
    impl.begunThisStep.clear();
    impl.world.Step(kStep, 1, 1);

    // A touching trigger contact with one awake body wakes the other.
    for (b2Contact* c = impl.world.GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching() || !isTriggerContact(c)) continue;
        b2Body* a = c->GetFixtureA()->GetBody();
        b2Body* b = c->GetFixtureB()->GetBody();
        if (a->IsAwake() == b->IsAwake()) continue;
        b2Body* sleeper = a->IsAwake() ? b : a;
        sleeper->SetAwake(true);
        reinterpret_cast<GameObject*>(sleeper->GetUserData().pointer)->body().restTime = 0;
    }

    // Stay, once per step, for touching trigger contacts with an awake body (not on the step of
    // their enter). Gathered before any handler runs.
    for (b2Contact* c = impl.world.GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching() || impl.begunThisStep.count(c) || !isTriggerContact(c)) continue;
        if (!c->GetFixtureA()->GetBody()->IsAwake() && !c->GetFixtureB()->GetBody()->IsAwake())
            continue;
        impl.queue.push_back(
            {TriggerEvent::Stay, colliderOf(c->GetFixtureA()), colliderOf(c->GetFixtureB())});
    }
    // Enter and exit in the order Box2D found them, then the stays; both objects are told.
    delivering_ = true;
    auto live = [](const BoxCollider* a, const BoxCollider* b) {
        return a->enabled() && b->enabled() && !a->owner->destroyed() && !b->owner->destroyed();
    };
    for (const Impl::Queued& q : impl.queue) {
        if (!(q.a->trigger || q.b->trigger) || !live(q.a, q.b)) continue;
        EngineParts::deliverTrigger(engine_, q.kind, *q.a->owner, *q.b);
        if (live(q.a, q.b)) EngineParts::deliverTrigger(engine_, q.kind, *q.b->owner, *q.a);
    }
    delivering_ = false;
    for (GameObject* obj : doomed_) removeBody(*obj);
    doomed_.clear();

    // Resting: bodies joined by touching trigger contacts sleep together once all have rested.
    std::vector<std::size_t> group(bodies_.size());
    std::iota(group.begin(), group.end(), 0);
    auto root = [&](std::size_t i) {
        while (group[i] != i) i = group[i] = group[group[i]];
        return i;
    };
    for (GameObject* obj : bodies_) {
        Body& body = obj->body();
        if (body.handle->IsAwake()) body.restTime += kStep;
    }
    for (b2Contact* c = impl.world.GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching() || !isTriggerContact(c)) continue;
        const std::size_t a = colliderOf(c->GetFixtureA())->owner->body().slot;
        const std::size_t b = colliderOf(c->GetFixtureB())->owner->body().slot;
        group[root(a)] = root(b);
    }
    std::vector<float> leastRest(bodies_.size(), kTimeToSleep * 2);
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        Body& body = bodies_[i]->body();
        if (body.handle->IsAwake())
            leastRest[root(i)] = std::min(leastRest[root(i)], body.restTime);
    }
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        Body& body = bodies_[i]->body();
        if (body.handle->IsAwake() && leastRest[root(i)] + 1e-6f >= kTimeToSleep)
            body.handle->SetAwake(false);
    }
}

}  // namespace tw
