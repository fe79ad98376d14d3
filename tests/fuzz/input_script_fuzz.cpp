// The input-script reader: any bytes are events or an InputScriptError.
#include <string>

#include "fuzz_targets.hpp"
#include "platform/headless/input_script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        tw::parseInputScript(std::string(reinterpret_cast<const char*>(data), size), "in.txt");
    } catch (const tw::InputScriptError&) {
    }
    return 0;
}
