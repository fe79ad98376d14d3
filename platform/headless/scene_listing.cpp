#include "platform/headless/scene_listing.hpp"

#include <ostream>
#include <tw/game_info.hpp>

namespace tw {

void listScenes(std::ostream& out) {
    for (const auto& [index, entry] : GameInfo::instance().scenes()) {
        out << index << '\t' << entry.name << '\t';
        for (std::size_t i = 0; i < entry.next.size(); ++i) out << (i ? "," : "") << entry.next[i];
        if (entry.next.empty()) out << '-';  // no field is empty, so a shell splits them as is
        out << '\t' << (entry.inChain ? "chain" : "off-chain") << '\t' << entry.showcaseAt << '\n';
    }
}

}  // namespace tw
