#include "platform/archive/game_data.hpp"

namespace tw {

std::shared_ptr<const AssetSource> openGameData(const std::filesystem::path& where) {
    std::error_code ec;
    const auto status = std::filesystem::status(where, ec);
    if (std::filesystem::is_directory(status)) return openFolder(where);
    if (std::filesystem::is_regular_file(status)) return openArchive(where);
    if (!std::filesystem::exists(status))
        throw AssetError(where.string() + ": no such folder or archive of game data");
    throw AssetError(where.string() + ": is neither a folder nor an archive of game data");
}

}  // namespace tw
