#pragma once
// Scene files: scenes/NN_name.json, one per scene index. Every file is read and checked when
// the game starts, so a broken scene stops the game before it shows anything, with a message
// naming the file, the object and the field.
//
// {
//   "paths": { "path": [[x, y, z], ...] },
//   "objects": [
//     { "name": "cloth", "tag": "tool", "position": [x, y, z], "rotation": [x, y, z],
//       "scale": [x, y, z], "parent": "truck", "active": true,
//       "sprite": { "image": "cloth.svg", "color": [r, g, b, a], "order": 5, "visible": true,
//                   "size": [w, h], "collection": { "name": "image.svg" } },
//       "collider": { "size": [w, h], "offset": [x, y], "trigger": false, "enabled": true },
//       "body": { "type": "kinematic" | "dynamic", "asleep": false },
//       "audio": { "clip": "rubbing.ogg", "loop": true, "playOnStart": false, "volume": 1,
//                  "music": false },
//       "particles": { "playOnStart": false, "rate": 30, ... },
//       "button": { "target": "menu", "behaviour": "Mainmenu", "method": "play", "enabled": true,
//                   "argument": "100 coins" (only for a method that takes text) },
//       "animator": { "frames": ["a.svg", "b.svg"], "fps": 12, "loop": false, "playOnStart": false
//       }, "text": { "text": "Hello", "color": [r, g, b, a], "size": 0.5 }, "image": { "texture":
//       "icon.svg", "color": [r, g, b, a], "size": [w, h] }, "behaviours": [ "removedust", {
//       "type": "endscene", "enabled": true,
//                                       "fields": { "maxtime": 5 } } ] }
//   ]
// }
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "engine/components.hpp"

namespace tw {

class Engine;

struct SceneFileError : std::runtime_error {
    explicit SceneFileError(const std::string& what) : std::runtime_error(what) {}
};

// The files under assets/ that scenes may name: "art/x.svg" is named "x.svg" in a sprite.
struct AssetIndex {
    std::set<std::string> images, sounds;
    static AssetIndex scan(const std::filesystem::path& assetsDir);
};

struct BehaviourData {
    std::string type;
    bool enabled = true;
    std::map<std::string, std::variant<float, int, bool, std::string>> fields;
};

struct ObjectData {
    std::string name, tag, parent;
    bool active = true;
    Vec3 position{}, rotation{}, scale{1, 1, 1};
    std::optional<Sprite> sprite;
    std::optional<BoxCollider> collider;
    std::optional<Body> body;
    std::optional<AudioSource> audio;
    std::optional<ParticleEmitter> particles;
    std::optional<Button> button;
    std::optional<SpriteAnimator> animator;
    std::optional<TextWidget> text;
    std::optional<ImageWidget> image;
    std::vector<BehaviourData> behaviours;
};

struct SceneData {
    std::string file;
    std::vector<ObjectData> objects;
    std::map<std::string, std::vector<Vec3>> paths;
};

// Parses and checks one scene file's text; `file` names it in messages.
SceneData parseScene(const std::string& text, const std::string& file, const AssetIndex& assets);

class SceneCatalog {
  public:
    // Reads every NN_name.json in the folder. Throws SceneFileError for the first broken file.
    static SceneCatalog loadDirectory(const std::filesystem::path& scenesDir,
                                      const AssetIndex& assets);
    void add(int index, SceneData data) { scenes_[index] = std::move(data); }
    const SceneData* find(int index) const;
    const std::map<int, SceneData>& scenes() const { return scenes_; }
    // Builds the scene into the engine (after its unload); false if there is no such index.
    bool build(Engine& engine, int index) const;

  private:
    std::map<int, SceneData> scenes_;
};

// Makes the objects of `data` live in the engine's scene.
void instantiateScene(Engine& engine, const SceneData& data);

}  // namespace tw
