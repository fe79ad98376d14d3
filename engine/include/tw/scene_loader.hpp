#pragma once
// Scene files: scenes/NN_name.json, one per scene index. Every file is read and checked when
// the game starts, so a broken scene stops the game before it shows anything, with a message
// naming the file, the object and the field. The format is held as data in <tw/scene_format.hpp>
// (each part's fields with kind, range and default): the loader reads by it, and
// scenes/scene.schema.json (for editors) and scenes/scene_format.md (the reference, with the
// rules of includes and the size limits) are written from it by python3 tools/scene_schema.py.
// python3 tools/format_scenes.py writes a file in the house layout.
//
// The stock objects scenes include:
//   scenes/common/workshop.json    background (the workshop wall), "itemcome" (a tool arrives),
//                                  "mousedown" and "mouseup" (pick-up and release)
//   scenes/common/completion.json  "excellent" (the completion sound), "taskparticles"
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include <tw/asset_source.hpp>
#include <tw/components.hpp>

namespace tw {

class Engine;

struct SceneFileError : std::runtime_error {
    explicit SceneFileError(const std::string& what) : std::runtime_error(what) {}
};

// The files under assets/ that scenes may name: "art/x.svg" is named "x.svg" in a sprite. Only
// regular files count: a folder or a FIFO named like a picture is no picture.
struct AssetIndex {
    std::set<std::string> images, sounds;
    // Lists `folder` (holding art/ and sounds/) of the source.
    static AssetIndex scan(const AssetSource& source, const std::string& folder = "assets");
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

// Returns the text of a file a scene includes, by its path under scenes/; throws SceneFileError.
using SceneIncludeReader = std::function<std::string(const std::string& path)>;
// Reads includes from the source's folder of scenes, refusing any path that resolves outside it.
// The source must outlive the reader.
SceneIncludeReader includesFrom(const AssetSource& source, const std::string& scenesFolder);
SceneIncludeReader includesFrom(const std::filesystem::path& scenesDir);

// Parses and checks one scene file's text; `file` names it in messages. Without a reader, a file
// that includes another is an error.
SceneData parseScene(const std::string& text, const std::string& file, const AssetIndex& assets,
                     const SceneIncludeReader& readInclude = {});

// The keys the loader accepts in each part of a file ("scene", "common" for an included file,
// "object", "sprite", ..., "behaviour"), from the format's tables.
const std::map<std::string, std::vector<std::string>>& sceneFileKeys();

class SceneCatalog {
  public:
    // Reads every NN_name.json in the source's folder of scenes. Throws SceneFileError for the
    // first broken file (one that is no regular file is broken too).
    static SceneCatalog load(const AssetSource& source, const AssetIndex& assets,
                             const std::string& scenesFolder = "scenes");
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
