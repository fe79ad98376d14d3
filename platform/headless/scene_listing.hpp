#pragma once
// The scene table as the game registered it, printed for tools (tools/contact_sheet.sh), so
// that no script keeps a list of scenes of its own. One line per scene, in index order, the
// fields separated by tabs:
//
//   <index> <name> <next indices, comma-separated> <chain|off-chain> <contact sheet moment, s>
//   12	paint	13	chain	9
#include <iosfwd>

namespace tw {

void listScenes(std::ostream& out);

}  // namespace tw
