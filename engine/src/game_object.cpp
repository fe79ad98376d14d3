/*
 * Ties an object's behaviours and components to the engine and copies them to other objects. Until
 * created_ is set, adding a behaviour or collider only stores it; after that the engine or the
 * physics world is told at once. A behaviour marked removed_ can still be in the list, so lookup
 * and copying skip it.
 */
#include <tw/game_object.hpp>

#include "engine_parts.hpp"
#include "physics.hpp"

#include <tw/engine.hpp>

namespace tw {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(engine), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

Behaviour& GameObject::addBehaviour(std::unique_ptr<Behaviour> behaviour) {
    // Set before the engine hears of the behaviour, so the object is already reachable from it.
    behaviour->object_ = this;
    behaviours_.push_back(std::move(behaviour));
    Behaviour& b = *behaviours_.back();
    if (created_) EngineParts::behaviourAdded(engine_, b);
    return b;
}

Behaviour* GameObject::findBehaviour(std::string_view typeName) const {
    for (const auto& b : behaviours_)
        if (!b->removed_ && b->typeName() == typeName) return b.get();
    return nullptr;
}

void GameObject::removeBehaviour(std::string_view typeName) {
    if (Behaviour* b = findBehaviour(typeName)) EngineParts::behaviourRemoved(engine_, *b);
}

void GameObject::colliderAdded() {
    if (created_) engine_.physics().addBody(*this);
}

namespace {
// The assignment copies owner too, so it must then be pointed at the new object, or the copy would
// act for the source.
template <class C>
void copyComponent(const GameObject& from, GameObject& to) {
    if (const C* c = from.findComponent<C>()) {
        C& copy = to.addComponent<C>();
        copy = *c;
        copy.owner = &to;
    }
}
}  // namespace

void GameObject::copyInto(GameObject& into) const {
    into.tag_ = tag_;
    into.active_ = active_;
    into.transform_.setLocalPosition(transform_.position());
    into.transform_.setLocalEulerAngles(transform_.localEulerAngles());
    into.transform_.setLocalScale(transform_.localScale());
    copyComponent<Sprite>(*this, into);
    copyComponent<BoxCollider>(*this, into);
    copyComponent<AudioSource>(*this, into);
    copyComponent<ParticleEmitter>(*this, into);
    copyComponent<Button>(*this, into);
    copyComponent<SpriteAnimator>(*this, into);
    copyComponent<TextWidget>(*this, into);
    copyComponent<ImageWidget>(*this, into);
    // Copied field by field because handle and slot belong to the source's place in the physics
    // world. With a copied handle, addBody would take the new object as already having a body and
    // return early.
    if (const Body* body = findComponent<Body>()) {
        Body& copy = into.addComponent<Body>();
        copy.type = body->type;
        copy.startAsleep = body->isSleeping();
        copy.awakeWhileHeld = body->awakeWhileHeld;
    }
    // A copy of a sounding or emitting object starts with both flags off.
    if (into.findComponent<AudioSource>()) into.audio().playing = false;
    if (into.findComponent<ParticleEmitter>()) into.particles().playing = false;
    for (const auto& b : behaviours_)
        if (!b->removed_) into.addBehaviour(b->clone());
}

// Walks from the object itself up to its root; one inactive ancestor is enough to answer false.
bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->object().active_) return false;
    return true;
}

}  // namespace tw
