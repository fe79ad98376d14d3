#include <tw/settings.hpp>

#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace tw {

namespace {

using nlohmann::json;

struct FieldRule {
    std::function<void(Settings&, const json&, const std::function<void(const char*)>& fail)> read;
};

void readString(std::string& out, const json& v, const std::function<void(const char*)>& fail) {
    if (!v.is_string()) fail("must be a string");
    out = v.get<std::string>();
}

void readBool(bool& out, const json& v, const std::function<void(const char*)>& fail) {
    if (!v.is_boolean()) fail("must be true or false");
    out = v.get<bool>();
}

void readFraction(float& out, const json& v, const std::function<void(const char*)>& fail) {
    if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 1)
        fail("must be a number from 0 to 1");
    out = v.get<float>();
}

// Where a field's value goes, by its name in the file.
const std::map<std::string, FieldRule>& rules() {
    auto str = [](std::string Settings::*m) {
        return FieldRule{
            [m](Settings& s, const json& v, const auto& fail) { readString(s.*m, v, fail); }};
    };
    auto flag = [](bool Settings::*m) {
        return FieldRule{
            [m](Settings& s, const json& v, const auto& fail) { readBool(s.*m, v, fail); }};
    };
    auto fraction = [](float Settings::*m) {
        return FieldRule{
            [m](Settings& s, const json& v, const auto& fail) { readFraction(s.*m, v, fail); }};
    };
    static const std::map<std::string, FieldRule> table = {
        {"storeHost", str(&Settings::storeHost)},
        {"applicationId", str(&Settings::applicationId)},
        {"parentalGate", flag(&Settings::parentalGate)},
        {"primaryAppId", str(&Settings::primaryAppId)},
        {"bannerId", str(&Settings::bannerId)},
        {"interstitialId", str(&Settings::interstitialId)},
        {"rewardedId", str(&Settings::rewardedId)},
        {"rewardedInterstitialId", str(&Settings::rewardedInterstitialId)},
        {"nativeId", str(&Settings::nativeId)},
        {"testDeviceId", str(&Settings::testDeviceId)},
        {"secondaryGameId", str(&Settings::secondaryGameId)},
        {"secondaryInterstitialId", str(&Settings::secondaryInterstitialId)},
        {"secondaryRewardedId", str(&Settings::secondaryRewardedId)},
        {"secondaryTestAds", flag(&Settings::secondaryTestAds)},
        {"childDirected", flag(&Settings::childDirected)},
        {"testMode", flag(&Settings::testMode)},
        {"fillRate", fraction(&Settings::fillRate)},
        {"volume", fraction(&Settings::volume)},
        {"latencySeconds", {[](Settings& s, const json& v, const auto& fail) {
             if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 60)
                 fail("must be a number of seconds from 0 to 60");
             s.latencySeconds = v.get<float>();
         }}},
        {"seed", {[](Settings& s, const json& v, const auto& fail) {
             if (!v.is_number_unsigned() || v.get<std::uint64_t>() > 0xffffffffu)
                 fail("must be a whole number from 0 to 4294967295");
             s.seed = v.get<std::uint32_t>();
         }}},
        {"headlessCardFrames", {[](Settings& s, const json& v, const auto& fail) {
             if (!v.is_number_integer() || v.get<long long>() < 1 || v.get<long long>() > 100000)
                 fail("must be a whole number of frames from 1 to 100000");
             s.headlessCardFrames = v.get<int>();
         }}},
    };
    return table;
}

}  // namespace

Settings Settings::parse(const std::string& text, const std::string& file) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {  // a number beyond double range is out_of_range
        throw SettingsError(file + ": not valid JSON: " + e.what());
    }
    if (!root.is_object()) throw SettingsError(file + ": must hold one JSON object");
    Settings s;
    for (const auto& [key, value] : root.items()) {
        auto it = rules().find(key);
        if (it == rules().end())
            throw SettingsError(file + ": field \"" + key + "\": unknown setting");
        const std::string& name = key;  // clang 14 cannot capture a structured binding
        it->second.read(s, value, [&](const char* problem) {
            throw SettingsError(file + ": field \"" + name + "\": " + problem);
        });
    }
    return s;
}

Settings Settings::load(const std::filesystem::path& file, bool optional) {
    std::ifstream in(file);
    if (!in) {
        if (optional) return Settings{};
        throw SettingsError(file.string() + ": cannot be read");
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), file.string());
}

}  // namespace tw
