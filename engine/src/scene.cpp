/*
 * Owns the scene's objects and finds them by walking the list, so the first live one in creation
 * order wins when names repeat. Each object sits behind a unique_ptr, so a reference to it stays
 * good while the list grows. Destroying here only marks an object, and the lookups pass over
 * marked ones from then on.
 */
#include <tw/scene.hpp>

#include <tw/engine.hpp>

#include "engine_parts.hpp"

namespace tw {

GameObject* Scene::tryFind(std::string_view name) const {
    for (const auto& obj : objects_)
        if (!obj->destroyed() && obj->name() == name) return obj.get();
    return nullptr;
}

GameObject& Scene::find(std::string_view name) const {
    if (GameObject* obj = tryFind(name)) return *obj;
    throw MissingObject("no object named " + std::string(name));
}

std::vector<GameObject*> Scene::findTagged(std::string_view tag) const {
    std::vector<GameObject*> found;
    for (const auto& obj : objects_)
        if (!obj->destroyed() && obj->tag() == tag) found.push_back(obj.get());
    return found;
}

GameObject& Scene::create(std::string name) {
    objects_.push_back(std::make_unique<GameObject>(engine_, std::move(name)));
    GameObject& obj = *objects_.back();
    obj.created_ = true;
    return obj;
}

GameObject& Scene::createPending(std::string name) {
    objects_.push_back(std::make_unique<GameObject>(engine_, std::move(name)));
    return *objects_.back();
}

GameObject& Scene::instantiate(const GameObject& original) {
    GameObject& copy = createPending(original.name());
    original.copyInto(copy);
    // The copy is filled before this call, so the engine is handed a complete object.
    engine_.activate({&copy});
    return copy;
}

void Scene::destroy(GameObject& obj) {
    if (obj.destroyed_) return;
    // Marked before the children are visited, so a second call returns at once. The engine hears
    // of children before their parent.
    obj.destroyed_ = true;
    for (Transform* child : obj.transform().children()) destroy(child->object());
    EngineParts::objectDestroyed(engine_, obj);
}

GameObject& Scene::live(GameObject* obj) const {
    // Only addresses are compared, so obj may be null or stale.
    for (const auto& o : objects_)
        if (o.get() == obj && !o->destroyed()) return *o;
    throw MissingObject("an object kept by reference is gone");
}

const std::vector<Vec3>& Scene::path(std::string_view name) const {
    auto it = paths_.find(name);
    if (it == paths_.end()) throw MissingObject("no tween path named " + std::string(name));
    return it->second;
}

}  // namespace tw
