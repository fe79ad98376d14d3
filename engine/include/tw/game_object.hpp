#pragma once
// A named object of a scene: a transform, optional components and behaviours.
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include <tw/behaviour.hpp>
#include <tw/components.hpp>
#include <tw/errors.hpp>
#include <tw/transform.hpp>

namespace tw {

class Engine;

class GameObject {
  public:
    GameObject(Engine& engine, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    Engine& engine() const { return engine_; }
    const std::string& name() const { return name_; }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // Components. component<C>() throws MissingObject when absent, which ends the hook that
    // asked, just as a missing named object does.
    template <class C>
    C* findComponent() const {
        return std::get<std::unique_ptr<C>>(components_).get();
    }
    template <class C>
    C& component() const {
        if (C* c = findComponent<C>()) return *c;
        throw MissingObject(name_ + " has no such component");
    }
    template <class C>
    C& addComponent() {
        auto& slot = std::get<std::unique_ptr<C>>(components_);
        if (!slot) {
            slot = std::make_unique<C>();
            slot->owner = this;
            if constexpr (std::is_same_v<C, BoxCollider>) colliderAdded();
        }
        return *slot;
    }
    Sprite& sprite() const { return component<Sprite>(); }
    BoxCollider& collider() const { return component<BoxCollider>(); }
    Body& body() const { return component<Body>(); }
    AudioSource& audio() const { return component<AudioSource>(); }
    ParticleEmitter& particles() const { return component<ParticleEmitter>(); }
    Button& button() const { return component<Button>(); }
    SpriteAnimator& animator() const { return component<SpriteAnimator>(); }
    TextWidget& text() const { return component<TextWidget>(); }
    ImageWidget& image() const { return component<ImageWidget>(); }

    // Behaviours. add() runs awake at once; start follows before the object's next frame.
    template <class T>
    T& add() {
        return static_cast<T&>(addBehaviour(std::make_unique<T>()));
    }
    template <class T>
    T* get() const {
        return static_cast<T*>(findBehaviour(T::kTypeName));
    }
    // Removing a behaviour the object does not carry does nothing.
    template <class T>
    void remove() {
        removeBehaviour(T::kTypeName);
    }
    Behaviour& addBehaviour(std::unique_ptr<Behaviour> behaviour);
    Behaviour* findBehaviour(std::string_view typeName) const;
    void removeBehaviour(std::string_view typeName);
    const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }

    bool destroyed() const { return destroyed_; }
    bool persistent() const { return persistent_; }
    // The object (and its children) outlives scene loads.
    void keepAcrossLoads() { persistent_ = true; }

    // An inactive object, and everything under it, is neither drawn nor hit by the pointer (a
    // panel that is put away, say). Its behaviours, sequences and tweens go on.
    bool active() const { return active_; }
    void setActive(bool on) { active_ = on; }
    bool activeInHierarchy() const;

    // Copies components and behaviour fields into `into` (a fresh object).
    void copyInto(GameObject& into) const;

  private:
    void colliderAdded();
    friend class Scene;
    friend class Engine;
    friend struct EngineParts;
    friend class TweenService;
    using Components =
        std::tuple<std::unique_ptr<Sprite>, std::unique_ptr<BoxCollider>, std::unique_ptr<Body>,
                   std::unique_ptr<AudioSource>, std::unique_ptr<ParticleEmitter>,
                   std::unique_ptr<Button>, std::unique_ptr<SpriteAnimator>,
                   std::unique_ptr<TextWidget>, std::unique_ptr<ImageWidget>>;
    Engine& engine_;
    std::string name_;
    std::string tag_;
    Transform transform_;
    Components components_;
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
    bool destroyed_ = false;
    bool persistent_ = false;
    bool active_ = true;
    bool created_ = false;                   // awake has run for the object's first behaviours
    std::vector<std::uint32_t> tweenSlots_;  // the object's tweens, earliest request first
};

}  // namespace tw
