#include "platform/archive/game_data.hpp"

#include "platform/archive/later_data.hpp"

namespace tw {

std::shared_ptr<const AssetSource> openGameData(const std::filesystem::path& where) {
    std::error_code ec;
    const auto status = std::filesystem::status(where, ec);
#ifdef __EMSCRIPTEN__
    // The page's data is its preloaded folder, with its later package still to come; the
    // browser build has no archive backend.
    if (std::filesystem::is_directory(status)) return withLaterData(openFolder(where));
    if (std::filesystem::is_regular_file(status))
        throw AssetError(where.string() + ": the browser build reads its data from a folder");
#else
    if (std::filesystem::is_directory(status)) {
        // Shown by the paths in it ("scenes/00_menu.json"), so the folder itself is named here
        // when it holds no game data at all (a folder named like an archive, say).
        std::shared_ptr<const AssetSource> folder = openFolder(where);
        if (folder->stat("scenes").kind != EntryKind::folder)
            throw AssetError(where.string() + ": a folder with no scenes/ folder in it" +
                             (where.extension() == ".zip" ? " (an archive is one file)" : ""));
        return folder;
    }
    if (std::filesystem::is_regular_file(status)) return openArchive(where);
#endif
    if (!std::filesystem::exists(status))
        throw AssetError(where.string() + ": no such folder or archive of game data");
    throw AssetError(where.string() + ": is neither a folder nor an archive of game data");
}

}  // namespace tw
