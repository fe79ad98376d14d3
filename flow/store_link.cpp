#include "flow/store_link.hpp"

#include <cctype>
#include <stdexcept>

#include "ads/way_out.hpp"
#include "flow/ParentalGate.hpp"

namespace {
const bool waysOutGuarded = (ads::guardWaysOut(&leaveThroughGate), true);
}  // namespace

std::string percentEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string storeAddress(const GameSettings& settings) {
    // The file's values were held to these forms when it was read; a section set by hand is
    // held to them here, since anything else in the host would send the player elsewhere.
    if (!isStoreHost(settings.storeHost))
        throw std::invalid_argument("the store host is no plain host name");
    if (!isApplicationId(settings.applicationId))
        throw std::invalid_argument("the application id is not of the store's form");
    return "https://" + settings.storeHost +
           "/store/apps/details?id=" + percentEncode(settings.applicationId);
}

void leaveThroughGate(tw::Behaviour& from, std::function<void()> leave) {
    if (!from.engine().settings().section<GameSettings>().parentalGate) {
        leave();
        return;
    }
    if (auto* gate = from.scene().find("parentalgate").get<ParentalGate>())
        gate->open(std::move(leave));
}

void openStoreLink(tw::Behaviour& from) {
    tw::Engine& engine = from.engine();
    const std::string address = storeAddress(engine.settings().section<GameSettings>());
    leaveThroughGate(from, [&engine, address] { engine.openUrl(address); });
}
