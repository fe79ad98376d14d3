#pragma once
// The objects alive now: the current scene's and the ones kept across loads, in creation order.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <tw/game_object.hpp>

namespace tw {

class Engine;

class Scene {
  public:
    explicit Scene(Engine& engine) : engine_(engine) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    int index() const { return index_; }

    // Throws MissingObject when no live object has that name.
    GameObject& find(std::string_view name) const;
    GameObject* tryFind(std::string_view name) const;
    std::vector<GameObject*> findTagged(std::string_view tag) const;

    // A new empty object. Its behaviours get awake as they are added.
    GameObject& create(std::string name);
    // An object that comes alive with Engine::activate (the scene loader builds all of a scene's
    // objects first, so that awake hooks can find each other).
    GameObject& createPending(std::string name);
    // A copy of `original` with its components and behaviours (fresh, with the same field
    // values); awake runs for the copy's behaviours.
    GameObject& instantiate(const GameObject& original);
    // The object and its children end at the end of the frame.
    void destroy(GameObject& obj);

    // A reference kept from earlier: throws MissingObject once the object has been destroyed.
    GameObject& live(GameObject* obj) const;

    const std::vector<Vec3>& path(std::string_view name) const;
    void setPath(std::string name, std::vector<Vec3> points) {
        paths_[std::move(name)] = std::move(points);
    }

    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

  private:
    friend class Engine;
    Engine& engine_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::map<std::string, std::vector<Vec3>, std::less<>> paths_;
    int index_ = -1;
};

}  // namespace tw
