#include "chain/scene_table.hpp"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <tw/game_info.hpp>
#include <utility>

namespace {

using namespace scenes;

// One row of the table. `next` lists the indices a scene may load, the one a stage's loadNext
// takes first.
struct Row {
    Index index;
    std::string_view name;
    struct Next {
        std::array<Index, 2> at{};
        std::size_t size = 0;
        constexpr Next() = default;
        constexpr Next(std::initializer_list<Index> list) {
            for (Index i : list) at[size++] = i;  // more than two fails to compile
        }
    } next;
    bool inChain;       // false for a scene that only a developer's --scene reaches
    double showcaseAt;  // the contact sheet's moment, game seconds into the scene
};

// Index, name, the indices it loads, whether the chain reaches it, the contact sheet's moment.
// In the order of play; the chain is written here and nowhere else.
constexpr Row kTable[] = {
    {menu, "main menu", {loading}, true, 4.5},
    {loading, "loading", {dustWiping}, true, 1.5},
    {dustWiping, "dust wiping", {tireWashing}, true, 5.0},
    {tireWashing, "tire washing", {clothCleaning}, true, 4.0},
    {clothCleaning, "cloth cleaning", {crackDrilling}, true, 5.0},
    {crackDrilling, "crack drilling", {mirrorRemoval}, true, 6.0},
    {mirrorRemoval, "mirror removal", {mirrorFitting}, true, 3.0},
    {mirrorFitting, "mirror fitting", {batteryCharging}, true, 2.8},
    {batteryCharging, "battery charging", {batteryLid}, true, 9.0},
    {batteryLid, "battery lid", {tireInflation}, true, 3.2},
    {tireInflation, "tire inflation", {wash}, true, 6.0},
    {wash, "wash", {paint}, true, 23.0},
    {paint, "paint", {end}, true, 9.0},
    {end, "end scene", {menu, loading}, true, 3.8},  // home, replay
    {taapaFitting, "taapa fitting", {clothCleaning}, false, 2.4},
};

// --- what the compiler holds the table to, so a forgotten edit fails the build ---

constexpr int rowsOf(int index) {
    int n = 0;
    for (const Row& row : kTable) n += row.index == index;
    return n;
}
constexpr bool everyIndexOnce() {
    if (std::size(kTable) != count) return false;
    for (int i = 0; i < count; ++i)
        if (rowsOf(i) != 1) return false;
    return true;
}
static_assert(everyIndexOnce(), "every scene index of scenes::Index has exactly one row");

constexpr bool leadsInside() {
    for (const Row& row : kTable)
        for (std::size_t k = 0; k < row.next.size; ++k)
            if (row.next.at[k] < 0 || row.next.at[k] >= count) return false;
    return true;
}
static_assert(leadsInside(), "a row leads to an index that is not a scene");

constexpr const Row& rowOf(int index) {
    for (const Row& row : kTable)
        if (row.index == index) return row;
    return kTable[0];  // not reached: every index has its row
}
// Which scenes the chain reaches, starting from the menu.
constexpr std::array<bool, count> reached() {
    std::array<bool, count> seen{};
    std::array<int, count> todo{};
    std::size_t pending = 0;
    seen[menu] = true;
    todo[pending++] = menu;
    while (pending > 0) {
        const Row& row = rowOf(todo[--pending]);
        for (std::size_t k = 0; k < row.next.size; ++k)
            if (!seen[row.next.at[k]]) {
                seen[row.next.at[k]] = true;
                todo[pending++] = row.next.at[k];
            }
    }
    return seen;
}
constexpr bool chainAsMarked() {
    const std::array<bool, count> seen = reached();
    for (const Row& row : kTable)
        if (seen[row.index] != row.inChain) return false;
    return true;
}
static_assert(chainAsMarked(),
              "a scene marked in the chain that nothing leads to from the menu, or one marked "
              "outside it that the chain reaches: point the scene before it at it");

constexpr bool chainScenesGoOn() {
    for (const Row& row : kTable)
        if (row.inChain && row.next.size == 0) return false;
    return true;
}
static_assert(chainScenesGoOn(), "a scene of the chain leads nowhere");

const bool sceneTableRegistered = [] {
    for (const Row& row : kTable) {
        tw::SceneEntry entry{row.index, std::string(row.name), {}, row.inChain, row.showcaseAt};
        for (std::size_t k = 0; k < row.next.size; ++k) entry.next.push_back(row.next.at[k]);
        tw::GameInfo::instance().addScene(std::move(entry));
    }
    return true;
}();

}  // namespace
