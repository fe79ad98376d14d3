// A hostile scenes folder: one input is a scene file and the folder around it, written to disk
// and read by the catalog as the game reads it, includes and all. Whatever the folder holds
// (a file that includes itself, includes that go round, links out of the folder or to nowhere,
// folders and FIFOs named like scene files, huge pieces, merge patches that delete the objects
// the scene needs), the result is a catalog, checked against the game's contract and played for
// a moment, or a SceneFileError; never a crash or a hang.
//
// The input, one part after another, each opened by a line of its own:
//   === file NAME          the lines that follow are the file scenes/NAME
//   === link NAME TARGET   scenes/NAME is a symbolic link to TARGET (anything: "../../etc/x")
//   === dir NAME           scenes/NAME is a folder
//   === fifo NAME          scenes/NAME is a FIFO, with no writer
//   === huge NAME KIB      scenes/NAME is KIB KiB (at most 4096) of the lines that follow
// Text before the first such line is scenes/05_fuzz.json. NAME is a relative path without "..".
// TW_FUZZ_SAY=1 in the environment prints why each input was refused, for whoever writes seeds.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <tw/autoplay.hpp>
#include <tw/engine.hpp>
#include <tw/scene_check.hpp>
#include <tw/scene_loader.hpp>
#include "fuzz_targets.hpp"
#include "platform/archive/game_data.hpp"
#include "platform/headless/headless_runner.hpp"

namespace {

namespace fs = std::filesystem;

// A fresh folder of this process's own, emptied before each input.
const fs::path& root() {
    static const fs::path path =
        fs::temp_directory_path() / ("tw_fuzz_includes_" + std::to_string(::getpid()));
    return path;
}

bool safeName(const std::string& name) {
    const fs::path p(name);
    if (name.empty() || p.is_absolute() || name.size() > 200) return false;
    for (const auto& part : p)
        if (part == ".." || part == ".") return false;
    return true;
}

void writeFile(const fs::path& path, const std::string& text) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream(path, std::ios::binary) << text;
}

// Lays the input out under root()/scenes.
void layOut(const std::string& input) {
    const fs::path scenes = root() / "scenes";
    std::error_code ec;
    fs::remove_all(root(), ec);
    fs::create_directories(scenes / "common", ec);
    fs::create_directory_symlink(TW_GAME_DATA "/assets", root() / "assets", ec);

    std::string kind = "file", name = "05_fuzz.json", extra, body;
    auto flush = [&] {
        if (!safeName(name)) return;
        const fs::path at = scenes / name;
        fs::create_directories(at.parent_path(), ec);
        if (kind == "file") {
            writeFile(at, body);
        } else if (kind == "link") {
            fs::create_symlink(extra, at, ec);
        } else if (kind == "dir") {
            fs::create_directories(at, ec);
        } else if (kind == "fifo") {
            ::mkfifo(at.c_str(), 0600);
        } else if (kind == "huge") {
            const long kib = std::strtol(extra.c_str(), nullptr, 10);
            const std::size_t bytes = static_cast<std::size_t>(std::clamp(kib, 0L, 4096L)) * 1024;
            const std::string piece = body.empty() ? std::string(" ") : body;
            std::string text;
            text.reserve(bytes + piece.size());
            while (text.size() < bytes) text += piece;
            writeFile(at, text);
        }
    };
    std::istringstream lines(input);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("=== ", 0) != 0) {
            body += line + "\n";
            continue;
        }
        flush();
        std::istringstream head(line.substr(4));
        kind.clear();
        name.clear();
        extra.clear();
        body.clear();
        head >> kind >> name >> extra;
    }
    flush();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const tw::GameData game = tw::prepareRun(tw::openGameData(TW_GAME_DATA), "", {}, 0);
    layOut(std::string(reinterpret_cast<const char*>(data), size));
    tw::SceneCatalog catalog;
    try {
        catalog = tw::loadCatalog(root());
    } catch (const tw::SceneFileError& e) {
        if (std::getenv("TW_FUZZ_SAY")) std::fprintf(stderr, "%s\n", e.what());
        return 0;
    }
    // A merge patch may delete what the scene's behaviours need: the check says so, and play
    // goes on under the missing-object rule.
    (void)tw::checkScenes(catalog);
    const tw::SceneData* scene = catalog.find(5);
    if (std::getenv("TW_FUZZ_SAY"))
        std::fprintf(stderr, "loaded %zu scenes\n", catalog.scenes().size());
    if (!scene) return 0;
    tw::SceneCatalog played = game.catalog;
    played.add(5, *scene);
    tw::Engine engine;
    engine.abortOnBug = false;  // a reported bug is a finding of its own, not a crash
    engine.settings() = game.settings;
    tw::bootScene(engine, played, 5);
    tw::Autoplayer player(engine);
    for (int frame = 0; frame < 30; ++frame) {
        if (engine.overlay().up()) engine.overlay().close();
        player.feed();
        engine.frame(1.0f / 60);
    }
    return 0;
}
