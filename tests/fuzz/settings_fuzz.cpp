// The settings reader: any bytes are settings or a SettingsError.
#include <string>

#include <tw/settings.hpp>
#include "fuzz_targets.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        tw::Settings::parse(std::string(reinterpret_cast<const char*>(data), size),
                            "settings.json");
    } catch (const tw::SettingsError&) {
    }
    return 0;
}
