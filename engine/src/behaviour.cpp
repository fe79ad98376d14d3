/*
 * Gives behaviours short ways to the engine and lets their methods be called by name. The helpers
 * go from the behaviour to its object, on to the engine, and from there to the scene, tweens, log
 * or clock. The registry ties type names to method tables, which the repeating timer searches.
 */
#include <tw/behaviour.hpp>

#include <tw/engine.hpp>

namespace tw {

Engine& Behaviour::engine() const {
    return object_->engine();
}
Scene& Behaviour::scene() const {
    return engine().scene();
}
GameObject& Behaviour::find(std::string_view name) const {
    return scene().find(name);
}
std::vector<GameObject*> Behaviour::findTagged(std::string_view tag) const {
    return scene().findTagged(tag);
}
void Behaviour::log(std::string_view line) const {
    engine().writeLog(line);
}
void Behaviour::loadScene(int index) const {
    engine().loadScene(index);
}
void Behaviour::loadNext() const {
    engine().loadNext();
}
int Behaviour::sceneIndex() const {
    return engine().sceneIndex();
}
double Behaviour::time() const {
    return engine().time();
}
TweenService& Behaviour::tweens() const {
    return engine().tweens();
}

// The name is looked up once, ahead of the first wait, and the function is copied into the
// coroutine. With first 2 and every 0.5 the calls come about 2, 2.5 and 3 seconds in. The loop has
// no exit: it lasts until the engine ends this behaviour's sequences.
Sequence Behaviour::invokeRepeating(std::string method, float first, float every) {
    std::function<void(Behaviour&)> call;
    if (const BehaviourType* type = BehaviourRegistry::instance().find(typeName()))
        if (auto it = type->methods.find(method); it != type->methods.end()) call = it->second;
    if (!call)
        throw ProgrammingError(std::string(typeName()) + " has no method " + method + " to invoke");
    co_await wait(first);
    for (;;) {
        engine().run(*this, [&] { call(*this); });
        co_await wait(every);
    }
}

BehaviourRegistry& BehaviourRegistry::instance() {
    // Built on first use, so types can register during static initialisation in whatever order the
    // source files come.
    static BehaviourRegistry registry;
    return registry;
}

void BehaviourRegistry::add(std::string_view name, BehaviourType type) {
    types_.insert_or_assign(std::string(name), std::move(type));
}

const BehaviourType* BehaviourRegistry::find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : &it->second;
}

std::vector<std::string> BehaviourRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& [name, type] : types_) out.push_back(name);
    return out;
}

}  // namespace tw
