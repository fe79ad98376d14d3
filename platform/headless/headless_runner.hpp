#pragma once
// The game's test interface: runs a scene with no window and no sound, at a fixed frame time,
// with scripted input, and writes the trace of observable events.
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

namespace tw {

class Engine;
class SceneCatalog;

struct RunOptions {
    int scene = 0;
    double seconds = 0;
    int fps = 60;
    std::string inputFile;
    std::string traceFile;  // "-" for standard output
    std::optional<std::string> truck;
    std::filesystem::path dataDir;  // holds scenes/ and assets/
};

// Reads and checks every scene file under dataDir; throws SceneFileError.
SceneCatalog loadCatalog(const std::filesystem::path& dataDir);
// Boots as a cold start does: scene 0's first frame (which creates the objects that outlive
// their scene), then the asked-for scene. The catalog must outlive the engine's use of it.
void bootScene(Engine& engine, const SceneCatalog& catalog, int scene);

// Returns the process exit code; problems go to `err` as one clear line.
int runHeadless(const RunOptions& options, std::ostream& out, std::ostream& err);

}  // namespace tw
