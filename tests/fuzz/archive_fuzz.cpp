// A hostile archive of game data: one input is the bytes of a .zip file, opened as --data opens
// one and read as the game reads it (settings, the asset index, every scene and its includes),
// then every member it lists is read whole. Whatever the archive declares (sizes past the caps
// or unlike its data, members deep in folders, links, a table cut short or pointing anywhere),
// the result is game data or one AssetError, SettingsError or SceneFileError; never a crash, a
// hang, or memory beyond the caps.
// TW_FUZZ_SAY=1 in the environment prints why each input was refused, for whoever writes seeds.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <tw/scene_loader.hpp>
#include <tw/settings.hpp>
#include "fuzz_targets.hpp"
#include "platform/archive/game_data.hpp"
#include "platform/headless/headless_runner.hpp"

namespace {

namespace fs = std::filesystem;

// The input's file, of this process's own, removed when it ends.
const fs::path& archive() {
    static const struct File {
        fs::path path =
            fs::temp_directory_path() / ("tw_archive_fuzz_" + std::to_string(::getpid()) + ".zip");
        ~File() {
            std::error_code ec;
            fs::remove(path, ec);
        }
    } file;
    return file.path;
}

// Every member under `folder`, read whole (each read is held to its cap).
void readAll(const tw::AssetSource& data, const std::string& folder, int depth) {
    if (depth > 64) return;  // the archive's own limit is far below
    for (const tw::AssetEntry& e : data.list(folder)) {
        const std::string path = tw::joinPath(folder, e.name);
        try {
            if (e.kind == tw::EntryKind::folder) readAll(data, path, depth + 1);
            if (e.kind == tw::EntryKind::file) data.read(path);
        } catch (const tw::AssetError&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    {
        std::ofstream out(archive(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    }
    try {
        const auto data = tw::openGameData(archive());
        tw::Settings::load(*data, "settings.json", /*optional=*/true);
        tw::loadCatalog(*data);
        readAll(*data, "", 0);
    } catch (const std::runtime_error& e) {  // AssetError, SettingsError, SceneFileError
        if (std::getenv("TW_FUZZ_SAY")) std::fprintf(stderr, "%s\n", e.what());
    }
    return 0;
}
