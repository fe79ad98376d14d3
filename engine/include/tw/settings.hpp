#pragma once
// The settings: settings.json beside the executable (or --settings FILE), one flat JSON object,
// every value optional, every default written once beside its field. The engine and the front
// ends read only the fields of `Settings` itself. The game's folders keep their own settings in
// sections of their own (a struct with its defaults, and the fields of the file it takes, see
// registerSettings), which are read from the same file by the same rules and handed on untouched:
// the engine knows none of their names. A bad value is reported naming the file and the field,
// and the game does not start with it.
#include <any>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

namespace tw {

class AssetSource;

struct SettingsError : std::runtime_error {
    explicit SettingsError(const std::string& what) : std::runtime_error(what) {}
};

// One value of the file, as a field's reader sees it. Each read checks the value's type and
// range and, when it is wrong, throws SettingsError naming the file and the field.
class SettingValue {
  public:
    virtual ~SettingValue() = default;
    virtual std::string text() const = 0;  // "must be a string"
    virtual bool flag() const = 0;         // "must be true or false"
    // "must be a number [of UNIT] from LO to HI"
    virtual double number(double lo, double hi, const std::string& unit = "") const = 0;
    // "must be a whole number [of UNIT] from LO to HI"
    virtual std::uint64_t whole(std::uint64_t lo, std::uint64_t hi,
                                const std::string& unit = "") const = 0;
};

// A field of the file and where its value goes in a section `S`.
template <class S>
struct SettingField {
    std::string name;
    std::function<void(S&, const SettingValue&)> read;
};

template <class S>
SettingField<S> textSetting(std::string name, std::string S::*field) {
    return {std::move(name), [field](S& s, const SettingValue& v) { s.*field = v.text(); }};
}
template <class S>
SettingField<S> flagSetting(std::string name, bool S::*field) {
    return {std::move(name), [field](S& s, const SettingValue& v) { s.*field = v.flag(); }};
}
template <class S, class Number>
SettingField<S> numberSetting(std::string name, Number S::*field, double lo, double hi,
                              const std::string& unit = "") {
    return {std::move(name), [=](S& s, const SettingValue& v) {
                s.*field = static_cast<Number>(v.number(lo, hi, unit));
            }};
}
template <class S, class Int>
SettingField<S> wholeSetting(std::string name, Int S::*field, std::uint64_t lo, std::uint64_t hi,
                             const std::string& unit = "") {
    return {std::move(name), [=](S& s, const SettingValue& v) {
                s.*field = static_cast<Int>(v.whole(lo, hi, unit));
            }};
}

class Settings {
  public:
    // --- the engine's and the front ends' own ---
    // Headless, a full-screen ad card closes itself after this many frames.
    int headlessCardFrames = 90;
    float volume = 1.0f;  // master volume, 0..1

    // A section the game registered, as the file gave it (its defaults where the file is
    // silent). The mutable form is for tests and tools that set a value by hand.
    template <class S>
    const S& section() const {
        auto it = sections_.find(typeid(S));
        if (it != sections_.end()) return std::any_cast<const S&>(it->second);
        static const S defaults{};
        return defaults;
    }
    template <class S>
    S& section() {
        std::any& slot = sections_[typeid(S)];
        if (!slot.has_value()) slot = S{};
        return std::any_cast<S&>(slot);
    }

    // Reads the file of the source; a missing file gives the defaults when `optional`.
    static Settings load(const AssetSource& source, const std::string& path, bool optional);
    static Settings load(const std::filesystem::path& file, bool optional);
    static Settings parse(const std::string& text, const std::string& file);

  private:
    std::map<std::type_index, std::any> sections_;
};

namespace detail {
using AnyFieldReader = std::function<void(Settings&, const SettingValue&)>;
// Adds the fields; a name taken already (by the engine or another section) is a programming
// error, thrown as std::logic_error when the program starts.
void addSettingFields(std::vector<std::pair<std::string, AnyFieldReader>>&& fields);
}  // namespace detail

// Registers section `S` of the game's settings: call it once, when the program starts (as
// behaviours are registered), with every field of the file that the section takes.
//   const bool registered = tw::registerSettings<GameSettings>({
//       tw::textSetting("storeHost", &GameSettings::storeHost), ...});
template <class S>
bool registerSettings(std::vector<SettingField<S>> fields) {
    std::vector<std::pair<std::string, detail::AnyFieldReader>> erased;
    for (SettingField<S>& f : fields)
        erased.emplace_back(f.name, [read = std::move(f.read)](Settings& s, const SettingValue& v) {
            read(s.section<S>(), v);
        });
    detail::addSettingFields(std::move(erased));
    return true;
}

}  // namespace tw
