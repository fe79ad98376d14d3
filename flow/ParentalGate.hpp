#pragma once
// A grown-up's gate before any link out of the game: a small panel over the scene whose control
// ("parentalgate") must be held for `holdtime` seconds while the ring of dots around it fills.
// A tap or a shorter hold does nothing (the ring empties again); a tap beside the panel, or
// `closetime` seconds without a hold, closes it. Only a completed hold opens the address it
// was opened for. The panel's objects are scenes/common/parental_gate.json; the behaviour sits
// on the control.
#include <string>
#include <tw/engine.hpp>

class ParentalGate : public tw::Behaviour {
    TW_BEHAVIOUR(ParentalGate)
    TW_NEEDS("gatepanel", "gatebackdrop", "gatedot1", "gatedot2", "gatedot3", "gatedot4",
             "gatedot5", "gatedot6", "gatedot7", "gatedot8", "gatedot9", "gatedot10", "gatedot11",
             "gatedot12")
  public:
    static constexpr int kDots = 12;
    float holdtime = 3;
    float closetime = 10;
    std::vector<tw::Field> fields() override {
        return {{"holdtime", &holdtime, 0.5, 30}, {"closetime", &closetime, 1, 600}};
    }

    // Shows the panel; a completed hold then opens `address`. Opening it again while it is up
    // only renews its time.
    void open(std::string address);
    // Hides the panel (the backdrop's button calls it: a tap beside the panel).
    void close();
    bool isOpen() const { return open_; }

    void update() override;
    void press() override;
    void release() override;

  private:
    void fill(int dots);
    void showPanel(bool shown);

    std::string address_;
    bool open_ = false;
    double heldSince_ = -1;  // game time the hold began; -1 when not held
    double quietSince_ = 0;  // game time of the opening or of the last hold's end
    int filled_ = -1;        // dots shown full
};
