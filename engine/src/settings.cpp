/*
 * Turns a JSON settings text into a Settings object. Each key of the root object is looked up in
 * one shared table of readers, and the reader found there takes its value through JsonValue, which
 * checks type and range. The table starts with the engine's own fields and grows through
 * addSettingFields, so a section has to be added before a file that names its fields is parsed.
 */
#include <tw/settings.hpp>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include <tw/asset_source.hpp>

namespace tw {

namespace {

using nlohmann::json;

// Every field of the file: the engine's own, then those the game's sections registered.
std::map<std::string, detail::AnyFieldReader>& fields() {
    // Built on the first call, so code that adds fields during static initialisation finds a
    // filled table whichever source file is initialised first.
    static std::map<std::string, detail::AnyFieldReader> table = [] {
        std::map<std::string, detail::AnyFieldReader> own;
        const std::vector<SettingField<Settings>> engine = {
            wholeSetting("headlessCardFrames", &Settings::headlessCardFrames, 1, 100000, "frames"),
            numberSetting("volume", &Settings::volume, 0, 1),
        };
        for (const auto& f : engine) own[f.name] = f.read;
        return own;
    }();
    return table;
}

std::string shown(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

class JsonValue : public SettingValue {
  public:
    JsonValue(const json& v, const std::string& file, const std::string& field)
        : v_(v), file_(file), field_(field) {}

    std::string text() const override {
        if (!v_.is_string()) fail("must be a string");
        return v_.get<std::string>();
    }
    bool flag() const override {
        if (!v_.is_boolean()) fail("must be true or false");
        return v_.get<bool>();
    }
    double number(double lo, double hi, const std::string& unit) const override {
        // The type is tested first because get would otherwise throw the library's own exception,
        // which names neither file nor field. Both ends are allowed: with lo 0, hi 1 and no unit,
        // 1 passes and 1.5 gives "must be a number from 0 to 1".
        if (!v_.is_number() || !(v_.get<double>() >= lo && v_.get<double>() <= hi))
            fail("must be a number" + of(unit) + " from " + shown(lo) + " to " + shown(hi));
        return v_.get<double>();
    }
    std::uint64_t whole(std::uint64_t lo, std::uint64_t hi,
                        const std::string& unit) const override {
        // The parser stores -3 as a signed number and 2.0 as a floating one, so both are refused
        // here before any range test.
        if (!v_.is_number_unsigned() || v_.get<std::uint64_t>() < lo ||
            v_.get<std::uint64_t>() > hi)
            fail("must be a whole number" + of(unit) + " from " + std::to_string(lo) + " to " +
                 std::to_string(hi));
        return v_.get<std::uint64_t>();
    }

  private:
    static std::string of(const std::string& unit) { return unit.empty() ? "" : " of " + unit; }
    [[noreturn]] void fail(const std::string& problem) const {
        throw SettingsError(file_ + ": field \"" + field_ + "\": " + problem);
    }
    // References, not copies: a JsonValue must not outlive the JSON tree and the two strings it
    // was made from.
    const json& v_;
    const std::string& file_;
    const std::string& field_;
};

}  // namespace

void detail::addSettingFields(std::vector<std::pair<std::string, AnyFieldReader>>&& added) {
    for (auto& [name, read] : added)
        if (!fields().emplace(name, std::move(read)).second)
            throw std::logic_error("two settings sections take the field " + name);
}

Settings Settings::parse(const std::string& text, const std::string& file) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {  // a number beyond double range is out_of_range
        throw SettingsError(file + ": not valid JSON: " + e.what());
    }
    if (!root.is_object()) throw SettingsError(file + ": must hold one JSON object");
    // Starts from the defaults, so a field the file leaves out keeps its own.
    Settings s;
    for (const auto& [key, value] : root.items()) {
        auto it = fields().find(key);
        // A misspelt key would otherwise go unnoticed and leave its default in force.
        if (it == fields().end())
            throw SettingsError(file + ": field \"" + key + "\": unknown setting");
        it->second(s, JsonValue(value, file, key));
    }
    return s;
}

Settings Settings::load(const AssetSource& source, const std::string& path, bool optional) {
    // Optional excuses only a missing file: one that exists but can't be read or parsed still
    // throws.
    if (optional && source.stat(path).kind == EntryKind::missing) return Settings{};
    std::string text;
    try {
        text = source.read(path);
    } catch (const AssetError& e) {
        throw SettingsError(e.what());
    }
    return parse(text, source.name(path));
}

Settings Settings::load(const std::filesystem::path& file, bool optional) {
    // The opened folder is a temporary that lasts until this whole expression ends, so it outlives
    // the read inside load.
    return load(*openFolderOf(file), file.filename().string(), optional);
}

}  // namespace tw
