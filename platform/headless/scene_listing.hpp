#pragma once
// The scene table as the game registered it, printed for tools (tools/contact_sheet.sh), so
// that no script keeps a list of scenes of its own. One line per scene, in index order, with
// five fields separated by tabs, none of them empty: the index, the name, the indices it may
// load (comma-separated, or "-"), "chain" or "off-chain", and the contact sheet's moment in
// game seconds. The paint stage's line:
//
//   12<TAB>paint<TAB>13<TAB>chain<TAB>9
#include <iosfwd>

namespace tw {

void listScenes(std::ostream& out);

}  // namespace tw
