#pragma once
// Where the game's data comes from: a folder on the desktop, in the headless runner and in the
// browser (its preloaded files), or one archive, which is what an app package ships. Everything
// that reads game data (scene files and their includes, settings, art, sounds, the font) reads
// it through this, by a path relative to the data's root written with '/' ("scenes/00_menu.json",
// "assets/art/cloth.svg"), so nothing else in the game opens or lists files itself.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tw {

struct AssetError : std::runtime_error {
    explicit AssetError(const std::string& what) : std::runtime_error(what) {}
};

// What a path names. Only a file is ever read: a FIFO would block the reader for ever, and a
// folder named like a file is no file.
enum class EntryKind { missing, file, folder, other };
// "a file", "a folder", "a FIFO, a device or a socket", "missing".
const char* describe(EntryKind kind);

struct AssetEntry {
    std::string name;  // the last part of the path
    EntryKind kind = EntryKind::missing;
    std::uint64_t size = 0;  // bytes, for a file
};

class AssetSource {
  public:
    virtual ~AssetSource() = default;
    // The entries directly inside `folder` ("" for the root), sorted by name; none when the
    // folder is missing.
    virtual std::vector<AssetEntry> list(const std::string& folder) const = 0;
    virtual AssetEntry stat(const std::string& path) const = 0;
    // The whole file. Throws AssetError, naming the file as name() does, when the path is
    // missing, is no regular file, or cannot be read.
    virtual std::string read(const std::string& path) const = 0;
    // How messages name the file: "scenes/05_cracks.json" in a folder, "game.zip: scenes/..."
    // in an archive.
    virtual std::string name(const std::string& path) const = 0;
    // Whether `path`, its links followed, still lies under `folder` (an archive holds no links).
    virtual bool staysInside(const std::string& folder, const std::string& path) const = 0;
};

// The folder backend. `shownAs` prefixes the paths in messages (empty: they are shown as read).
std::unique_ptr<AssetSource> openFolder(const std::filesystem::path& root,
                                        std::string shownAs = {});
// A folder source on the file's folder, shown as that folder: for a file of the machine given on
// the command line (--settings, --input), read by the same rules (a regular file only) and named
// in messages as it was given.
std::unique_ptr<AssetSource> openFolderOf(const std::filesystem::path& file);
std::string readLocalFile(const std::filesystem::path& file);

// Paths in a source: "a" + "b" -> "a/b", "" + "b" -> "b".
std::string joinPath(const std::string& folder, const std::string& name);

}  // namespace tw
