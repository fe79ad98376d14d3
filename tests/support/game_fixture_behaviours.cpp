// The small test game's behaviours, registered in every test executable that loads the scene
// files under fixtures/game/.
#include "game_fixture_behaviours.hpp"

namespace tw::test {
namespace {

const bool fixtureBehavioursRegistered =
    registerBehaviour<KeepMe>() && registerBehaviour<Follow>() &&
    registerBehaviour<StayCounter>({{"reset", &StayCounter::reset}});

}  // namespace
}  // namespace tw::test
