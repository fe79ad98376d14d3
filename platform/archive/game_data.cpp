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
    if (std::filesystem::is_directory(status)) return openFolder(where);
    if (std::filesystem::is_regular_file(status)) return openArchive(where);
#endif
    if (!std::filesystem::exists(status))
        throw AssetError(where.string() + ": no such folder or archive of game data");
    throw AssetError(where.string() + ": is neither a folder nor an archive of game data");
}

}  // namespace tw
