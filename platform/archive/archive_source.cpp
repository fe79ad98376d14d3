// The archive backend of the asset source, over PhysicsFS. PhysicsFS keeps one search path for
// the whole process, so each archive is mounted at a mount point of its own and every call goes
// through one lock (the raster workers never read; the audio thread never reads either, but
// tests open archives side by side).
#include <physfs.h>

#include <algorithm>
#include <cstring>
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

// An archive held in memory, read through an Io of ours: PhysicsFS 3.0's own
// (PHYSFS_mountMemory) is never freed, on unmount or on a failed mount. Each Io is a place in
// the shared bytes; PhysicsFS duplicates it for every member it opens.
struct BytesIo {
    std::shared_ptr<const std::string> bytes;
    PHYSFS_uint64 at = 0;

    static PHYSFS_Io* make(std::shared_ptr<const std::string> bytes, PHYSFS_uint64 at = 0) {
        auto* io = new PHYSFS_Io{};
        io->version = 0;
        io->opaque = new BytesIo{std::move(bytes), at};
        io->read = [](PHYSFS_Io* self, void* buf, PHYSFS_uint64 len) -> PHYSFS_sint64 {
            BytesIo& b = of(self);
            const PHYSFS_uint64 n = std::min<PHYSFS_uint64>(len, b.bytes->size() - b.at);
            std::memcpy(buf, b.bytes->data() + b.at, n);
            b.at += n;
            return static_cast<PHYSFS_sint64>(n);
        };
        io->write = [](PHYSFS_Io*, const void*, PHYSFS_uint64) -> PHYSFS_sint64 {
            PHYSFS_setErrorCode(PHYSFS_ERR_READ_ONLY);
            return -1;
        };
        io->seek = [](PHYSFS_Io* self, PHYSFS_uint64 offset) -> int {
            BytesIo& b = of(self);
            if (offset > b.bytes->size()) {
                PHYSFS_setErrorCode(PHYSFS_ERR_PAST_EOF);
                return 0;
            }
            b.at = offset;
            return 1;
        };
        io->tell = [](PHYSFS_Io* self) { return static_cast<PHYSFS_sint64>(of(self).at); };
        io->length = [](PHYSFS_Io* self) {
            return static_cast<PHYSFS_sint64>(of(self).bytes->size());
        };
        io->duplicate = [](PHYSFS_Io* self) { return make(of(self).bytes, of(self).at); };
        io->flush = [](PHYSFS_Io*) { return 1; };
        io->destroy = [](PHYSFS_Io* self) {
            delete &of(self);
            delete self;
        };
        return io;
    }
    static BytesIo& of(PHYSFS_Io* io) { return *static_cast<BytesIo*>(io->opaque); }
};

// Mounts the archive at `point` under the name `key`: the file `key`, or the archive in `bytes`.
bool mount(const std::string& key, const std::shared_ptr<const std::string>& bytes,
           const std::string& point) {
    if (!bytes) return PHYSFS_mount(key.c_str(), point.c_str(), 1) != 0;
    PHYSFS_Io* io = BytesIo::make(bytes);
    if (PHYSFS_mountIo(io, key.c_str(), point.c_str(), 1) != 0) return true;
    io->destroy(io);  // a failed mount leaves it to us
    return false;
}

class ArchiveSource final : public AssetSource {
  public:
    // The archive is the file `archive`, or, with `bytes`, the archive held in them, named
    // `archive` in messages. Its table of members is checked before it is mounted.
    explicit ArchiveSource(std::filesystem::path archive,
                           std::shared_ptr<const std::string> bytes = nullptr)
        : archive_(std::move(archive)),
          members_(readZipDirectory(archive_, bytes.get())),
          bytes_(std::move(bytes)) {
        const std::lock_guard lock(physfsLock());
        static int opened = 0;
        if (!PHYSFS_isInit() && !PHYSFS_init(nullptr))
            throw AssetError(archive_.string() + ": PhysicsFS cannot start: " + lastError());
        // PhysicsFS knows a mount by its name: each archive in memory gets one of its own.
        key_ = bytes_ ? archive_.string() + "#" + std::to_string(opened) : archive_.string();
        Mount& m = mounts()[key_];
        if (m.users == 0) {
            // The archive holds no links (readZipDirectory refuses them by name).
            m.point = "/data" + std::to_string(opened++);
            if (!mount(key_, bytes_, m.point)) {
                mounts().erase(key_);
                throw AssetError(archive_.string() + ": not an archive that can be read (" +
                                 lastError() + ")");
            }
        }
        ++m.users;
        mount_ = m.point;
    }
    ~ArchiveSource() override {
        const std::lock_guard lock(physfsLock());
        auto it = mounts().find(key_);
        if (it == mounts().end() || --it->second.users > 0) return;
        PHYSFS_unmount(key_.c_str());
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
    std::shared_ptr<const std::string> bytes_;  // the archive in memory, or null
    std::string key_;                           // PhysicsFS's name for the mount
    std::string mount_;
};

}  // namespace

std::unique_ptr<AssetSource> openArchive(const std::filesystem::path& archive) {
    return std::make_unique<ArchiveSource>(archive);
}

std::unique_ptr<AssetSource> openArchiveInMemory(std::string bytes, const std::string& name) {
    return std::make_unique<ArchiveSource>(name,
                                           std::make_shared<const std::string>(std::move(bytes)));
}

}  // namespace tw
