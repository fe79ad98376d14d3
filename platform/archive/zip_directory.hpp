#pragma once
// The table of members at the end of a .zip archive, read and checked before PhysicsFS mounts
// the archive. PhysicsFS takes what the archive declares: it reads the whole table, however
// many members, costs the square of a member's depth in folders on every look-up, leaves a
// member stored as a link out of every listing, and says "no error" of an archive cut short.
// So the archive is held here first to what the game's data can be (the game ships 133
// members, none more than 2 folders deep):
//   - at most kMaxMembers members, each name at most kMaxNameBytes bytes and kMaxDepth folders
//     deep, and a table of at most kMaxTableBytes;
//   - no member stored as a link (the game's data has none; a link is refused by name, never
//     left out);
//   - each member no larger than the cap of its kind (capOf, <tw/asset_source.hpp>), on the size
//     the archive declares for it.
// Every refusal is an AssetError naming the archive and, where there is one, the member.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tw {

inline constexpr std::uint64_t kMaxMembers = 10000;
inline constexpr std::size_t kMaxDepth = 16;  // folders above a member
inline constexpr std::size_t kMaxNameBytes = 512;
inline constexpr std::uint64_t kMaxTableBytes = 16 << 20;

struct ZipMember {
    std::uint64_t size = 0;  // as declared, inflated
    std::uint32_t crc = 0;   // of the inflated bytes, as declared
};

// The archive's members by name (folders, "x/", left out): of the file `archive`, or with
// `bytes`, of the archive held in them, named `archive` in messages. Throws AssetError.
std::unordered_map<std::string, ZipMember> readZipDirectory(const std::filesystem::path& archive,
                                                            const std::string* bytes = nullptr);

// CRC-32 as zip computes it.
std::uint32_t zipCrc(std::string_view bytes);

}  // namespace tw
