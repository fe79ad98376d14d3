#pragma once
// One fuzz target's entry point. Built with libFuzzer (tools/fuzz.sh) it is fuzzed; built with
// fuzz_replay.cpp it replays a folder of inputs, which is how the tests run the regressions.
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
