#pragma once
// The game's data, wherever it is: a folder holding scenes/ and assets/ (the desktop, the
// headless runner, the browser's preloaded files), or one .zip archive of those folders as
// `zip -r` makes it (tools/make_data_archive.sh), which is what an app package ships. The
// archive is read through PhysicsFS; nothing else of the game knows which of the two it reads.
#include <filesystem>
#include <memory>

#include <tw/asset_source.hpp>

namespace tw {

// One archive, read only. Messages name the archive and the member ("game.zip: scenes/x.json").
// Throws AssetError when the file is no archive PhysicsFS can read.
std::unique_ptr<AssetSource> openArchive(const std::filesystem::path& archive);
// The archive held in `bytes`, read as the file would be, and named `name` in messages
// ("game-data.zip: scenes/x.json"): on Android the package's asset, which has no path of its
// own (SDL_RWFromFile reads it whole through the asset manager). Not in the browser build.
std::unique_ptr<AssetSource> openArchiveInMemory(std::string bytes, const std::string& name);

// A folder is read as a folder, a regular file as an archive (not in the browser build, whose
// data is its preloaded folder). Throws AssetError naming `where`.
std::shared_ptr<const AssetSource> openGameData(const std::filesystem::path& where);

}  // namespace tw
