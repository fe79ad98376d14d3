// The archive backend of the asset source, over PhysicsFS. PhysicsFS keeps one search path for
// the whole process, so each archive is mounted at a mount point of its own and every call goes
// through one lock (the raster workers never read; the audio thread never reads either, but
// tests open archives side by side).
#include <physfs.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/archive/game_data.hpp"
#include "platform/archive/zip_directory.hpp"

namespace tw {

namespace {

std::mutex& physfsLock() {
    static std::mutex m;
    return m;
}

// PhysicsFS mounts an archive once (mounting it again does nothing), so sources of one archive
// share its mount, which goes with the last of them.
struct Mount {
    std::string point;
    int users = 0;
};
std::map<std::string, Mount>& mounts() {
    static std::map<std::string, Mount> m;
    return m;
}

std::string lastError() {
    const char* e = PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode());
    return e ? e : "unknown error";
}

class ArchiveSource final : public AssetSource {
  public:
    explicit ArchiveSource(std::filesystem::path archive)
        : archive_(std::move(archive)), members_(readZipDirectory(archive_)) {
        const std::lock_guard lock(physfsLock());
        static int opened = 0;
        if (!PHYSFS_isInit() && !PHYSFS_init(nullptr))
            throw AssetError(archive_.string() + ": PhysicsFS cannot start: " + lastError());
        Mount& m = mounts()[archive_.string()];
        if (m.users == 0) {
            // The archive holds no links (readZipDirectory refuses them by name).
            m.point = "/data" + std::to_string(opened++);
            if (!PHYSFS_mount(archive_.c_str(), m.point.c_str(), 1)) {
                mounts().erase(archive_.string());
                throw AssetError(archive_.string() + ": not an archive that can be read (" +
                                 lastError() + ")");
            }
        }
        ++m.users;
        mount_ = m.point;
    }
    ~ArchiveSource() override {
        const std::lock_guard lock(physfsLock());
        auto it = mounts().find(archive_.string());
        if (it == mounts().end() || --it->second.users > 0) return;
        PHYSFS_unmount(archive_.c_str());
        mounts().erase(it);
    }
    ArchiveSource(const ArchiveSource&) = delete;
    ArchiveSource& operator=(const ArchiveSource&) = delete;

    std::vector<AssetEntry> list(const std::string& folder) const override {
        const std::lock_guard lock(physfsLock());
        // Through the callback, not PHYSFS_enumerateFiles, which keeps its list sorted by
        // inserting each name in place: the square of a folder's size (200,000 members, 48 s).
        std::vector<std::string> names;
        PHYSFS_enumerate(
            at(folder).c_str(),
            [](void* to, const char*, const char* name) {
                static_cast<std::vector<std::string>*>(to)->emplace_back(name);
                return PHYSFS_ENUM_OK;
            },
            &names);
        std::vector<AssetEntry> out;
        out.reserve(names.size());
        for (std::string& n : names) {
            AssetEntry e = statLocked(joinPath(folder, n));
            e.name = std::move(n);
            out.push_back(std::move(e));
        }
        std::sort(out.begin(), out.end(),
                  [](const AssetEntry& a, const AssetEntry& b) { return a.name < b.name; });
        return out;
    }

    AssetEntry stat(const std::string& path) const override {
        const std::lock_guard lock(physfsLock());
        return statLocked(path);
    }

    std::string read(const std::string& path) const override {
        const std::lock_guard lock(physfsLock());
        const AssetEntry e = statLocked(path);
        if (e.kind == EntryKind::missing) throw AssetError(name(path) + ": no such member");
        if (e.kind != EntryKind::file)
            throw AssetError(name(path) + ": is " + describe(e.kind) + ", not a regular file");
        // The declared size is within its cap (readZipDirectory), and PhysicsFS inflates no
        // further than it: a member whose data runs on past it is cut there, and then fails
        // its check sum.
        const FileCap& cap = capOf(path);
        if (e.size > cap.bytes) throw AssetError(tooBig(name(path), e.size, cap));
        PHYSFS_File* f = PHYSFS_openRead(at(path).c_str());
        if (!f) throw AssetError(name(path) + ": cannot be read (" + lastError() + ")");
        std::string bytes(e.size, '\0');
        const PHYSFS_sint64 got = PHYSFS_readBytes(f, bytes.data(), bytes.size());
        const std::string error = got < 0 ? lastError() : "";
        PHYSFS_close(f);
        if (got < 0) throw AssetError(name(path) + ": cannot be read (" + error + ")");
        if (static_cast<std::uint64_t>(got) != e.size)
            throw AssetError(name(path) + ": damaged: it ends after " + std::to_string(got) +
                             " of the " + std::to_string(e.size) + " bytes the archive declares");
        if (auto m = members_.find(path); m != members_.end() && zipCrc(bytes) != m->second.crc)
            throw AssetError(name(path) +
                             ": damaged: its bytes do not match the archive's check sum");
        return bytes;
    }

    std::string name(const std::string& path) const override {
        return archive_.string() + ": " + path;
    }

    bool staysInside(const std::string&, const std::string&) const override { return true; }

  private:
    std::string at(const std::string& path) const { return joinPath(mount_, path); }

    AssetEntry statLocked(const std::string& path) const {
        AssetEntry e;
        e.name = std::filesystem::path(path).filename().string();
        PHYSFS_Stat s;
        if (!PHYSFS_stat(at(path).c_str(), &s)) return e;
        switch (s.filetype) {
            case PHYSFS_FILETYPE_REGULAR:
                e.kind = EntryKind::file;
                e.size = static_cast<std::uint64_t>(std::max<PHYSFS_sint64>(0, s.filesize));
                break;
            case PHYSFS_FILETYPE_DIRECTORY:
                e.kind = EntryKind::folder;
                break;
            default:
                e.kind = EntryKind::other;
                break;
        }
        return e;
    }

    std::filesystem::path archive_;
    std::unordered_map<std::string, ZipMember> members_;
    std::string mount_;
};

}  // namespace

std::unique_ptr<AssetSource> openArchive(const std::filesystem::path& archive) {
    return std::make_unique<ArchiveSource>(archive);
}

}  // namespace tw
