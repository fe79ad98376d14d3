// The folder backend of the asset source: the one place of the engine that opens and lists
// files of the machine.
#include <algorithm>
#include <fstream>
#include <string_view>
#include <utility>

#include <tw/asset_source.hpp>

namespace tw {

namespace fs = std::filesystem;

// There is no default case, so missing and any value outside the enum leave the switch and get the
// last text.
const char* describe(EntryKind kind) {
    switch (kind) {
        case EntryKind::file:
            return "a file";
        case EntryKind::folder:
            return "a folder";
        case EntryKind::other:
            return "a FIFO, a device or a socket";
        case EntryKind::missing:
            break;
    }
    return "missing";
}

// Goes by the spelling of the path, relative to the source's root, and the first matching prefix
// wins: "assets/art/cat.png" gets kPicture, while "./assets/art/cat.png" falls through to kOther.
const FileCap& capOf(const std::string& path) {
    static constexpr std::pair<std::string_view, const FileCap*> byPlace[] = {
        {"scenes/", &caps::kScene},
        {"assets/art/", &caps::kPicture},
        {"assets/sounds/", &caps::kSound},
        {"assets/fonts/", &caps::kFont},
    };
    if (path == "settings.json") return caps::kSettings;
    for (const auto& [place, cap] : byPlace)
        if (path.starts_with(place)) return *cap;
    return caps::kOther;
}

std::string tooBig(const std::string& name, std::uint64_t size, const FileCap& cap) {
    return name + ": " + std::to_string(size) + " bytes, more than the " +
           std::to_string(cap.bytes) + " " + cap.what + " may hold";
}

// An empty folder is the root itself. Joining it like the others would give "/name", which is
// absolute on POSIX and would replace the root when appended to it.
std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder + "/" + name;
}

namespace {

// Links are followed: a link to a file is that file.
AssetEntry entryOf(const fs::path& path) {
    AssetEntry e;
    e.name = path.filename().string();
    std::error_code ec;
    const fs::file_status s = fs::status(path, ec);
    // A dangling link or a path whose status cannot be had counts as missing, with its name still
    // filled in.
    if (ec || !fs::exists(s)) return e;
    if (fs::is_regular_file(s)) {
        e.kind = EntryKind::file;
        e.size = fs::file_size(path, ec);
    } else if (fs::is_directory(s)) {
        e.kind = EntryKind::folder;
    } else {
        e.kind = EntryKind::other;
    }
    return e;
}

// Nothing is cached and no file stays open: each call asks the file system again, so two answers
// about one path may differ.
class FolderSource final : public AssetSource {
  public:
    FolderSource(fs::path root, std::string shownAs, const FileCap* cap)
        : root_(std::move(root)), shownAs_(std::move(shownAs)), cap_(cap) {}

    std::vector<AssetEntry> list(const std::string& folder) const override {
        std::vector<AssetEntry> out;
        std::error_code ec;
        // With ec given, a folder that cannot be opened yields no entries instead of throwing, so
        // callers see an empty list.
        for (const auto& entry : fs::directory_iterator(at(folder), ec))
            out.push_back(entryOf(entry.path()));
        // Directory iteration has no promised order; sorting makes the list repeatable. The
        // comparison is by character value, so "B" comes before "a".
        std::sort(out.begin(), out.end(),
                  [](const AssetEntry& a, const AssetEntry& b) { return a.name < b.name; });
        return out;
    }

    AssetEntry stat(const std::string& path) const override { return entryOf(at(path)); }

    std::string read(const std::string& path) const override {
        const AssetEntry e = stat(path);
        if (e.kind == EntryKind::missing) throw AssetError(name(path) + ": no such file");
        // Checked before the file is opened, since opening a FIFO can block until something writes
        // to it.
        if (e.kind != EntryKind::file)
            throw AssetError(name(path) + ": is " + describe(e.kind) + ", not a regular file");
        const FileCap& cap = cap_ ? *cap_ : capOf(path);
        // Compared before the buffer is allocated, so an oversized file costs no memory. A file of
        // exactly the cap passes.
        if (e.size > cap.bytes) throw AssetError(tooBig(name(path), e.size, cap));
        // In one read of its size: through a string stream the font alone (700 KB) took a
        // few milliseconds of the window's start-up. One byte more is asked for, so a file
        // that has grown since (past its cap, maybe) is seen, and refused.
        std::ifstream in(at(path), std::ios::binary);
        std::string bytes(static_cast<std::size_t>(e.size) + 1, '\0');
        if (in) in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Asking for one byte too many makes a normal read end with eofbit and failbit set, so
        // fail() cannot serve as the test here.
        if (!in.is_open() || in.bad()) throw AssetError(name(path) + ": cannot be read");
        // For a file of 10 bytes the buffer has 11: a count of 10 is the expected end, 11 means it
        // grew. One that shrank comes back shorter, without an error.
        bytes.resize(static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > e.size)
            throw AssetError(name(path) + ": grew while it was read (past " +
                             std::to_string(e.size) + " bytes)");
        return bytes;
    }

    std::string name(const std::string& path) const override { return shownAs_ + path; }

    // Resolves links and ".." first, then compares whole path components, not text. For folder
    // "a", the path "a/../b" gives "../b" and is refused, and so is "a-b"; the folder itself gives
    // "." and passes.
    bool staysInside(const std::string& folder, const std::string& path) const override {
        std::error_code ec;
        const fs::path inside = fs::weakly_canonical(at(folder), ec);
        const fs::path target = fs::weakly_canonical(at(path), ec);
        const fs::path rel = target.lexically_relative(inside);
        return !ec && !rel.empty() && *rel.begin() != "..";
    }

  private:
    // Appending an empty path would leave a trailing separator on the root, hence the separate
    // case.
    fs::path at(const std::string& path) const { return path.empty() ? root_ : root_ / path; }

    fs::path root_;
    std::string shownAs_;
    const FileCap* cap_;  // the one cap of every file, or by place (capOf)
};

}  // namespace

// The null cap makes read() choose one by place for each path.
std::unique_ptr<AssetSource> openFolder(const fs::path& root, std::string shownAs) {
    return std::make_unique<FolderSource>(root, std::move(shownAs), nullptr);
}

// Only the address of the cap is kept, so it must outlive the returned source.
std::unique_ptr<AssetSource> openFolderOf(const fs::path& file, const FileCap& cap) {
    const fs::path folder = file.parent_path();
    if (folder.empty()) return std::make_unique<FolderSource>(".", "", &cap);
    // Appending "" adds the separator that name() does not: "data/save.json" opens "data", shown
    // as "data/", so messages give the path as the caller wrote it.
    return std::make_unique<FolderSource>(folder, (folder / "").string(), &cap);
}

std::string readLocalFile(const fs::path& file, const FileCap& cap) {
    return openFolderOf(file, cap)->read(file.filename().string());
}

}  // namespace tw
