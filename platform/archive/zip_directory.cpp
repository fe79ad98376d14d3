/*
 * Reads the table of members at the end of a zip archive and checks it entry by entry, giving the
 * size and check sum of each file by its path. readZipDirectory has findTable locate the table,
 * reads it in one piece and walks it; the first entry that breaks a rule ends the walk with an
 * AssetError. Reader serves a file and an archive in memory alike, and refuses a range outside the
 * archive, so offsets found in the archive can be passed to it unchecked. zipCrc computes the sum
 * that a member's inflated bytes are compared with.
 */
#include "platform/archive/zip_directory.hpp"

#include <algorithm>
#include <array>
#include <fstream>

#include <tw/asset_source.hpp>

namespace tw {

namespace {

constexpr std::uint64_t kEndRecord = 22;  // the end of the table, without its comment
constexpr std::uint64_t kLongestComment = 0xFFFF;
constexpr std::uint64_t kEntryHead = 46;  // one member's entry, before its name

// Zip numbers have their lowest byte first, so the loop runs from the highest down: the bytes 34
// 12 give 0x1234. Nothing is range-checked here; the caller makes sure that `at` + `bytes` lies
// within `b`, and `bytes` is at most 8.
std::uint64_t le(std::string_view b, std::size_t at, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

// A member's name as a message shows it: on one line, and a long one cut.
std::string shown(std::string_view name) {
    std::string out;
    for (char c : name.substr(0, 80)) out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    if (name.size() > 80) out += "... (" + std::to_string(name.size()) + " bytes)";
    return out;
}

// Keeps only a pointer to the archive in memory, so that string must outlive the Reader.
class Reader {
  public:
    // The file `archive`, or with `bytes` the archive held in them (named `archive`).
    Reader(const std::filesystem::path& archive, const std::string* bytes)
        : archive_(archive), bytes_(bytes) {
        if (bytes_) {
            size_ = bytes_->size();
            return;
        }
        in_.open(archive, std::ios::binary);
        std::error_code ec;
        size_ = std::filesystem::file_size(archive, ec);
        // `ec` has to be looked at before size_ is used: on an error file_size gives the largest
        // value there is, and the range check in at() would then let everything pass.
        if (!in_ || ec) fail("cannot be read");
    }
    std::uint64_t size() const { return size_; }
    std::string at(std::uint64_t offset, std::uint64_t bytes) {
        // Written as a subtraction because offset + bytes could wrap around with 64-bit values
        // from the archive. With a size of 100, 20 bytes at 90 fail, as 20 is more than the 10
        // left.
        if (offset > size_ || bytes > size_ - offset) fail(cutShort());
        if (bytes_)
            return bytes_->substr(static_cast<std::size_t>(offset),
                                  static_cast<std::size_t>(bytes));
        std::string out(static_cast<std::size_t>(bytes), '\0');
        in_.seekg(static_cast<std::streamoff>(offset));
        in_.read(out.data(), static_cast<std::streamsize>(bytes));
        if (!in_) fail("cannot be read");
        return out;
    }
    // Being noreturn lets findTable end in a call of it without returning a Table.
    [[noreturn]] void fail(const std::string& problem) const {
        throw AssetError(archive_.string() + ": " + problem);
    }
    std::string cutShort() const {
        return "not an archive that can be read (its table of members is cut short: the file "
               "ends early, " +
               std::to_string(size_) + " bytes)";
    }

  private:
    std::filesystem::path archive_;
    const std::string* bytes_ = nullptr;
    std::ifstream in_;
    std::uint64_t size_ = 0;
};

struct Table {
    std::uint64_t members, bytes, offset;
};

// The end record, searched for from the end (a comment may follow it), and the zip64 one it
// points to when the counts did not fit.
Table findTable(Reader& r) {
    // The record is 22 bytes and its comment at most 65,535, so it must begin within the last
    // 65,557 bytes; a smaller archive is read whole.
    const std::uint64_t tailBytes = std::min(r.size(), kEndRecord + kLongestComment);
    const std::string tail = r.at(r.size() - tailBytes, tailBytes);
    bool cut = false;
    // The condition lowers i before the body runs, so the first place tried is size - 4, the last
    // where four signature bytes fit, and the last one tried is 0.
    for (std::size_t i = tail.size() < 4 ? 0 : tail.size() - 3; i-- > 0;) {
        if (tail.compare(i, 4, "PK\x05\x06") == 0) {
            if (tail.size() - i < kEndRecord) {
                // Only noted, since a whole record may still be found further forward.
                cut = true;
            } else if (i + kEndRecord + le(tail, i + 20, 2) == tail.size()) {
                Table t{le(tail, i + 10, 2), le(tail, i + 12, 4), le(tail, i + 16, 4)};
                const std::uint64_t at = r.size() - tailBytes + i;
                if (t.members != 0xFFFF && t.bytes != 0xFFFFFFFF && t.offset != 0xFFFFFFFF)
                    return t;
                // The zip64 locator is the 20 bytes right before the end record; at its byte 8 it
                // holds the offset of the zip64 end record.
                if (at < 20) r.fail(r.cutShort());
                const std::string locator = r.at(at - 20, 20);
                if (locator.compare(0, 4, "PK\x06\x07") != 0)
                    r.fail("not an archive that can be read (its zip64 table is missing)");
                const std::string big = r.at(le(locator, 8, 8), 56);
                if (big.compare(0, 4, "PK\x06\x06") != 0)
                    r.fail("not an archive that can be read (its zip64 table is missing)");
                return {le(big, 32, 8), le(big, 40, 8), le(big, 48, 8)};
            }
        }
    }
    if (cut) r.fail(r.cutShort());
    r.fail(
        "not an archive that can be read (no zip table of members at its end: another kind "
        "of file, or one cut short)");
}

// The zip64 extra field holds the sizes that did not fit their 32 bits, in this order.
std::uint64_t inflatedSize(std::string_view extra, std::uint64_t size32) {
    if (size32 != 0xFFFFFFFF) return size32;
    // The extra field is a row of blocks, each a 2-byte id, a 2-byte length n and n bytes of data;
    // a block with n = 5 puts the next one 9 bytes on. Id 1 is zip64's. The test of i + 12 keeps
    // the 8-byte read inside the field.
    for (std::size_t i = 0; i + 4 <= extra.size();) {
        const std::uint64_t id = le(extra, i, 2), n = le(extra, i + 2, 2);
        if (id == 1 && n >= 8 && i + 12 <= extra.size()) return le(extra, i + 4, 8);
        i += 4 + static_cast<std::size_t>(n);
    }
    return size32;
}

}  // namespace

// The CRC-32 that zip uses, a byte at a time through a table built on the first call. Empty input
// gives 0.
std::uint32_t zipCrc(std::string_view bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (char b : bytes) c = table[(c ^ static_cast<unsigned char>(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::unordered_map<std::string, ZipMember> readZipDirectory(const std::filesystem::path& archive,
                                                            const std::string* bytes) {
    Reader r(archive, bytes);
    const Table t = findTable(r);
    // Both numbers are the archive's own claims, so they are held to their limits before the table
    // is read into memory.
    if (t.members > kMaxMembers)
        r.fail(std::to_string(t.members) + " members, more than the " +
               std::to_string(kMaxMembers) + " an archive of game data may hold");
    if (t.bytes > kMaxTableBytes)
        r.fail("its table of members is " + std::to_string(t.bytes) + " bytes, more than the " +
               std::to_string(kMaxTableBytes) + " an archive of game data may hold");
    const std::string table = r.at(t.offset, t.bytes);
    std::unordered_map<std::string, ZipMember> members;
    std::size_t at = 0;
    for (std::uint64_t n = 0; n < t.members; ++n) {
        // The subtraction cannot wrap: the length check of the entry before has kept `at` within
        // the table.
        if (table.size() - at < kEntryHead || table.compare(at, 4, "PK\x01\x02") != 0)
            r.fail("not an archive that can be read (its table of members is damaged at entry " +
                   std::to_string(n + 1) + ")");
        const std::size_t nameBytes = le(table, at + 28, 2), extraBytes = le(table, at + 30, 2),
                          commentBytes = le(table, at + 32, 2);
        if (table.size() - at - kEntryHead < nameBytes + extraBytes + commentBytes)
            r.fail(r.cutShort());
        // Both are views into `table`, which therefore has to stay unchanged during the walk; the
        // map gets a copy of the name.
        const std::string_view name(table.data() + at + kEntryHead, nameBytes);
        const std::string_view extra(table.data() + at + kEntryHead + nameBytes, extraBytes);
        auto refuse = [&](const std::string& problem) { r.fail(shown(name) + ": " + problem); };
        if (nameBytes > kMaxNameBytes)
            refuse("a name of " + std::to_string(nameBytes) + " bytes, more than the " +
                   std::to_string(kMaxNameBytes) + " a member's may have");
        // A folder's entry ends in a slash, which would otherwise count as an empty last part.
        const std::string_view path = name.ends_with('/') ? name.substr(0, name.size() - 1) : name;
        // Each part a name: "a//b", "./a" and "a/../b" are names PhysicsFS reads as other paths
        // (an empty part is a folder inside itself, which a walk of the folders never leaves).
        for (std::size_t from = 0; from <= path.size();) {
            const std::size_t to = std::min(path.find('/', from), path.size());
            const std::string_view part = path.substr(from, to - from);
            if (part.empty() || part == "." || part == ".." || part.find('\\') != part.npos)
                refuse("a path with an empty part, \".\", \"..\" or a backslash in it");
            from = to + 1;
        }
        // Counts the folders above the member: "a/b/c.txt" is 2 deep.
        if (const auto depth = static_cast<std::size_t>(std::count(path.begin(), path.end(), '/'));
            depth > kMaxDepth)
            refuse(std::to_string(depth) + " folders deep, more than the " +
                   std::to_string(kMaxDepth) + " a member may lie");
        // Made on Unix (the high byte of "made by"), with the file type of a symbolic link.
        const bool unix = le(table, at + 5, 1) == 3;
        const auto mode = static_cast<std::uint32_t>(le(table, at + 38, 4) >> 16);
        if (unix && (mode & 0170000) == 0120000)
            refuse("is stored as a link; the game's data holds files and folders only");
        // Folders pass the checks above too, but only files go into the result.
        if (!name.ends_with('/')) {
            const ZipMember m{inflatedSize(extra, le(table, at + 24, 4)),
                              static_cast<std::uint32_t>(le(table, at + 16, 4))};
            const std::string member(name);
            const FileCap& cap = capOf(member);
            if (m.size > cap.bytes) r.fail(tooBig(shown(name), m.size, cap));
            // emplace keeps the first entry and reports false for a second of the same name.
            if (!members.emplace(member, m).second)
                refuse("is in the archive twice, and which one is read would be chance");
        }
        at += kEntryHead + nameBytes + extraBytes + commentBytes;
    }
    return members;
}

}  // namespace tw
