#pragma once
// Behaviours: small classes attached to one object, driven by the engine's hooks. Types are
// registered by class name so that scene files can attach them and buttons can call their
// public methods by name.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <tw/math.hpp>
#include <tw/sequence.hpp>

namespace tw {

class Engine;
class GameObject;
class Scene;
class TweenService;
struct BoxCollider;
struct TweenTable;

// A public field that a scene file may set, with the range a number in it must keep:
// {"maxtime", &maxtime, 1, 600}. The loader refuses a value outside it, naming file, object and
// field; without a range a number may be anything up to a billion either way.
struct Field {
    std::string name;
    std::variant<float*, int*, bool*, std::string*> target;
    double min = -1e9, max = 1e9;
    // A text field's rule: says what is wrong with the value, or nothing when it is good. It
    // is held to the value the behaviour ends up with, whether the file sets it or not, so a
    // field with a rule and an empty default must be set by every file that uses the behaviour.
    std::string (*check)(const std::string& value) = nullptr;
};

class Behaviour {
  public:
    virtual ~Behaviour() = default;
    virtual std::string_view typeName() const = 0;
    virtual std::unique_ptr<Behaviour> clone() const = 0;

    // Hooks. awake: object created or behaviour added. start: before the object's next frame
    // (the first one on which the behaviour is enabled). update: every frame while enabled.
    virtual void awake() {}
    virtual void start() {}
    virtual void update() {}
    virtual void enter(BoxCollider& /*other*/) {}
    virtual void stay(BoxCollider& /*other*/) {}
    virtual void exit(BoxCollider& /*other*/) {}
    virtual void press() {}
    virtual void drag() {}
    virtual void release() {}
    virtual void destroyed() {}
    virtual std::vector<Field> fields() { return {}; }

    GameObject& object() const { return *object_; }
    Engine& engine() const;
    Scene& scene() const;
    bool enabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    bool removed() const { return removed_; }
    bool started() const { return started_; }

  protected:
    Behaviour() = default;
    // A copy (an object copied at run time) is a fresh behaviour with the same field values.
    Behaviour(const Behaviour& other) : enabled_(other.enabled_) {}
    Behaviour& operator=(const Behaviour&) = delete;

    // Conveniences that read like the game's scripts.
    GameObject& find(std::string_view name) const;
    std::vector<GameObject*> findTagged(std::string_view tag) const;
    void log(std::string_view line) const;
    void loadScene(int index) const;
    void loadNext() const;  // the scene the table names next (Engine::loadNext)
    int sceneIndex() const;
    double time() const;
    TweenService& tweens() const;
    static Wait wait(float seconds) { return Wait{seconds}; }
    // Calls the registered button method `method` of this behaviour after `first` seconds and
    // then every `every` seconds, for as long as the behaviour lives (disabled too, as its
    // sequences do). A missing object ends only that one call.
    Sequence invokeRepeating(std::string method, float first, float every);

  private:
    friend class GameObject;
    friend class Engine;
    friend struct EngineParts;
    GameObject* object_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
    bool removed_ = false;
    bool ended_ = false;  // its destroyed hook has run
};

// Put inside a behaviour class: names the type and lets the engine copy it.
#define TW_BEHAVIOUR(Type)                                    \
  public:                                                     \
    static constexpr std::string_view kTypeName = #Type;      \
    std::string_view typeName() const override {              \
        return kTypeName;                                     \
    }                                                         \
    std::unique_ptr<::tw::Behaviour> clone() const override { \
        return std::make_unique<Type>(*this);                 \
    }

// Put inside a behaviour class, after TW_BEHAVIOUR: the named objects its code looks up in its
// scene. The scene check holds every scene file that attaches the behaviour to this list.
#define TW_NEEDS(...) static constexpr auto kNeeds = std::to_array<std::string_view>({__VA_ARGS__});
// The behaviours it adds to objects at run time (a tool's Drag, say): their needs are the
// scene's needs too.
#define TW_ADDS(...) static constexpr auto kAdds = std::to_array<std::string_view>({__VA_ARGS__});
// The named tween paths of its scene that it moves objects along.
#define TW_PATHS(...) static constexpr auto kPaths = std::to_array<std::string_view>({__VA_ARGS__});
// The named objects it copies at run time: it may not sit on one of them, or each copy would
// copy again.
#define TW_COPIES(...) \
    static constexpr auto kCopies = std::to_array<std::string_view>({__VA_ARGS__});

struct BehaviourType {
    std::function<std::unique_ptr<Behaviour>()> make;
    std::vector<std::string> needs;   // named objects looked up in its scene (TW_NEEDS)
    std::vector<std::string> adds;    // behaviours it adds at run time (TW_ADDS)
    std::vector<std::string> paths;   // tween paths of its scene it follows (TW_PATHS)
    std::vector<std::string> copies;  // named objects it copies at run time (TW_COPIES)
    std::map<std::string, std::function<void(Behaviour&)>, std::less<>> methods;
    // Button methods that take the button's text argument (a reward label, say).
    std::map<std::string, std::function<void(Behaviour&, const std::string&)>, std::less<>>
        textMethods;
};

class BehaviourRegistry {
  public:
    static BehaviourRegistry& instance();
    void add(std::string_view name, BehaviourType type);
    const BehaviourType* find(std::string_view name) const;
    std::vector<std::string> names() const;

  private:
    std::map<std::string, BehaviourType, std::less<>> types_;
};

// Registers T under its class name, with the public methods that buttons may call: without an
// argument, and with the button's text argument.
template <class T>
bool registerBehaviour(
    std::initializer_list<std::pair<const char*, void (T::*)()>> methods = {},
    std::initializer_list<std::pair<const char*, void (T::*)(const std::string&)>> textMethods =
        {}) {
    BehaviourType type;
    type.make = [] { return std::make_unique<T>(); };
    if constexpr (requires { T::kNeeds; }) type.needs.assign(T::kNeeds.begin(), T::kNeeds.end());
    if constexpr (requires { T::kAdds; }) type.adds.assign(T::kAdds.begin(), T::kAdds.end());
    if constexpr (requires { T::kPaths; }) type.paths.assign(T::kPaths.begin(), T::kPaths.end());
    if constexpr (requires { T::kCopies; })
        type.copies.assign(T::kCopies.begin(), T::kCopies.end());
    // Plain pairs rather than structured bindings: clang 14 cannot capture a binding.
    for (const auto& method : methods)
        type.methods.emplace(method.first,
                             [fn = method.second](Behaviour& b) { (static_cast<T&>(b).*fn)(); });
    for (const auto& method : textMethods)
        type.textMethods.emplace(method.first,
                                 [fn = method.second](Behaviour& b, const std::string& text) {
                                     (static_cast<T&>(b).*fn)(text);
                                 });
    BehaviourRegistry::instance().add(T::kTypeName, std::move(type));
    return true;
}

}  // namespace tw
