#pragma once
// A grown-up's gate before every way out of the game: a panel over the dimmed scene that asks,
// in words, for four digits ("seven, two, nine, four") on a keypad of 0 to 9. Only someone who
// reads gets through: the digits are new and the keys change places at every opening, and a
// wrong key closes the panel. A tap beside the panel, or `closetime` seconds without a key,
// closes it too. The four right keys in order run the way out it was opened for (the store's
// page, an ad's click). The panel's objects are scenes/common/parental_gate.json, the words
// included; the behaviour sits on the card, "parentalgate".
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <tw/engine.hpp>

class ParentalGate : public tw::Behaviour {
    TW_BEHAVIOUR(ParentalGate)
    TW_NEEDS("gatepanel", "gatebackdrop", "gatetask", "gatekeysound", "gatekey0", "gatekey1",
             "gatekey2", "gatekey3", "gatekey4", "gatekey5", "gatekey6", "gatekey7", "gatekey8",
             "gatekey9")
  public:
    static constexpr int kKeys = 10;  // the digits 0 to 9, each a key "gatekeyN"
    static constexpr int kAsked = 4;  // digits asked at each opening, all different
    // The digits' names, 0 to 9 in order, separated by spaces: the scene file gives them.
    std::string words;
    float closetime = 10;
    std::vector<tw::Field> fields() override;

    // Shows the panel with new digits and the keys in a new order; the right keys then run
    // `leave`. Opening it while it is up only renews its time and what it lets out to.
    void open(std::function<void()> leave);
    // Hides the panel (the backdrop's button calls it: a tap beside the panel).
    void close();
    // A key's button, with its digit ("0" to "9"): answers with a sound, then counts or closes.
    void key(const std::string& digit);
    bool isOpen() const { return open_; }
    // The digits asked now, in order.
    const std::array<int, kAsked>& asked() const { return asked_; }

    void update() override;

  private:
    void deal();
    void showPanel(bool shown);

    std::function<void()> leave_;
    bool open_ = false;
    std::array<int, kAsked> asked_{};
    int entered_ = 0;                      // right keys pressed so far
    double quietSince_ = 0;                // game time of the opening or of the last key
    std::uint32_t openings_ = 0;           // each opening draws anew
    std::array<tw::Vec3, kKeys> slots_{};  // the keys' places as the file lays them out
    bool slotsRead_ = false;
};
