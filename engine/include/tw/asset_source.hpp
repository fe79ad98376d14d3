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

#include <tw/scene_format.hpp>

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

// What one file of the game's data may weigh, by what it is. A read past its file's cap is
// refused before a byte is allocated, on the size the folder or the archive gives (a member that
// declares 5 GiB costs nothing), and never takes more than the cap. The game's own files are far
// below theirs: scenes 6.4 kB, settings none, pictures 16 KiB, sounds 160 kB (the music), the
// font 709 kB.
struct FileCap {
    const char*
        what;  // "a sound", as messages say it: "... more than the 8388608 a sound may hold"
    std::uint64_t bytes;
};
namespace caps {
inline constexpr FileCap kScene{"a scene file", format::kMaxFileBytes};  // and an included one
inline constexpr FileCap kSettings{"a settings file", 64 << 10};
inline constexpr FileCap kPicture{"a picture", 1 << 20};  // an SVG under assets/art/
inline constexpr FileCap kSound{"a sound", 8 << 20};
inline constexpr FileCap kFont{"a font", 4 << 20};
inline constexpr FileCap kOther{"a file of the game's data", 1 << 20};  // anything else
inline constexpr FileCap kInputScript{"an input script", 16 << 20};     // --input
}  // namespace caps
// The cap of a file by where it lies in the data: settings.json, scenes/, assets/art/,
// assets/sounds/, assets/fonts/, or anything else.
const FileCap& capOf(const std::string& path);
// "NAME: N bytes, more than the M a sound may hold"
std::string tooBig(const std::string& name, std::uint64_t size, const FileCap& cap);

class AssetSource {
  public:
    virtual ~AssetSource() = default;
    // The entries directly inside `folder` ("" for the root), sorted by name; none when the
    // folder is missing.
    virtual std::vector<AssetEntry> list(const std::string& folder) const = 0;
    virtual AssetEntry stat(const std::string& path) const = 0;
    // The whole file. Throws AssetError, naming the file as name() does, when the path is
    // missing, is no regular file, is larger than its cap (capOf) or cannot be read.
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
// Its one file is held to `cap` (settings, an input script), whatever its name.
std::unique_ptr<AssetSource> openFolderOf(const std::filesystem::path& file, const FileCap& cap);
std::string readLocalFile(const std::filesystem::path& file, const FileCap& cap);

// Paths in a source: "a" + "b" -> "a/b", "" + "b" -> "b".
std::string joinPath(const std::string& folder, const std::string& name);

}  // namespace tw
