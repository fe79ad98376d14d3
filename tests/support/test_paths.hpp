#pragma once
// Where the tests find the game's own data (this checkout) and their fixtures.
#include <filesystem>

namespace tw::test {

inline const std::filesystem::path kGame = TW_GAME_DATA;
inline const std::filesystem::path kFixtures = TW_TEST_FIXTURES;

}  // namespace tw::test
