#include "flow/ParentalGate.hpp"

#include <random>
#include <set>
#include <sstream>
#include <vector>

namespace {

const bool parentalGateRegistered = tw::registerBehaviour<ParentalGate>(
    {{"close", &ParentalGate::close}}, {{"key", &ParentalGate::key}});

std::vector<std::string> split(const std::string& words) {
    std::istringstream in(words);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The rule of the "words" field: one name per digit, none twice.
std::string tenNames(const std::string& value) {
    const std::vector<std::string> names = split(value);
    const std::string rule =
        "must be ten different words separated by spaces, the names of the digits 0 to 9 in order";
    if (names.size() != ParentalGate::kKeys)
        return rule + " (" + std::to_string(names.size()) + " words given)";
    std::set<std::string> seen;
    for (const std::string& name : names)
        if (!seen.insert(name).second) return rule + " (\"" + name + "\" twice)";
    return {};
}

std::string keyName(int digit) {
    return "gatekey" + std::to_string(digit);
}

// Our own arithmetic over the generator's raw numbers, so that a draw is the same with every
// standard library: a Fisher-Yates shuffle of 0..9.
std::array<int, ParentalGate::kKeys> shuffled(std::mt19937& draw) {
    std::array<int, ParentalGate::kKeys> order{};
    for (int i = 0; i < ParentalGate::kKeys; ++i) order[i] = i;
    for (int i = ParentalGate::kKeys - 1; i > 0; --i) {
        const auto j = static_cast<int>((std::uint64_t{draw()} * std::uint64_t(i + 1)) >> 32);
        std::swap(order[i], order[j]);
    }
    return order;
}

}  // namespace

std::vector<tw::Field> ParentalGate::fields() {
    return {{.name = "words", .target = &words, .check = &tenNames},
            {"closetime", &closetime, 1, 600}};
}

void ParentalGate::open(std::function<void()> leave) {
    leave_ = std::move(leave);
    quietSince_ = time();
    if (open_) return;
    deal();
    entered_ = 0;
    open_ = true;
    showPanel(true);
}

void ParentalGate::close() {
    if (!open_) return;
    open_ = false;
    leave_ = nullptr;
    showPanel(false);
}

// New digits and a new order of the keys. The draw is seeded by the frame the gate opens in and
// the number of openings: a headless run repeats exactly, and in the window the moment a person
// taps is chance enough.
void ParentalGate::deal() {
    const std::uint64_t frame = engine().frameNumber();
    std::seed_seq seed{static_cast<std::uint32_t>(frame), static_cast<std::uint32_t>(frame >> 32),
                       ++openings_};
    std::mt19937 draw(seed);
    const auto digits = shuffled(draw);
    const std::vector<std::string> names = split(words);
    std::string task;
    for (int i = 0; i < kAsked; ++i) {
        asked_[i] = digits[i];
        // The file's rule holds every scene to ten names; a gate built otherwise asks nothing
        // that can be read, and so lets nobody out.
        const std::string name =
            names.size() == kKeys ? names[static_cast<std::size_t>(digits[i])] : "?";
        task += (i ? ", " : "") + name;
    }
    find("gatetask").text().text = task;

    if (!slotsRead_) {
        for (int d = 0; d < kKeys; ++d) slots_[d] = find(keyName(d)).transform().localPosition();
        slotsRead_ = true;
    }
    const auto places = shuffled(draw);
    for (int d = 0; d < kKeys; ++d)
        find(keyName(d)).transform().setLocalPosition(slots_[places[d]]);
}

// The panel's objects are shown and hit only while it is open: their colliders are off while
// it is hidden, so they touch nothing of the scene beneath.
void ParentalGate::showPanel(bool shown) {
    find("gatepanel").setActive(shown);
    find("gatebackdrop").setActive(shown);
    find("gatebackdrop").collider().setEnabled(shown);
    object().collider().setEnabled(shown);
    for (int d = 0; d < kKeys; ++d) find(keyName(d)).collider().setEnabled(shown);
}

void ParentalGate::key(const std::string& digit) {
    if (!open_) return;
    // The key's sound is a cue of its own: a scene without it still has a gate that works.
    if (tw::GameObject* sound = scene().tryFind("gatekeysound"))
        if (auto* audio = sound->findComponent<tw::AudioSource>()) audio->play();
    quietSince_ = time();
    if (digit != std::to_string(asked_[entered_])) {
        close();
        return;
    }
    if (++entered_ < kAsked) return;
    std::function<void()> leave = std::move(leave_);
    close();
    if (leave) leave();
}

void ParentalGate::update() {
    if (open_ && time() - quietSince_ >= closetime) close();
}
