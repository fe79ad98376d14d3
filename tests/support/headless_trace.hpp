#pragma once
// The real game played headless in the test's own process, its trace read back. A test sets what
// its case is about (scene, seconds, input, settings, autoplay); the rest is as the game ships:
// its own data, and the trace written to a string instead of a file.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine_fixture.hpp"
#include "platform/archive/game_data.hpp"
#include "platform/headless/headless_runner.hpp"

namespace tw::test {

struct HeadlessTrace {
    int code = 0;
    std::string trace;  // the trace's lines, "T kind details"
    std::string err;    // what the run said on standard error

    std::vector<std::string> lines() const {
        std::vector<std::string> all;
        std::istringstream in(trace);
        for (std::string line; std::getline(in, line);) all.push_back(line);
        return all;
    }
};

inline HeadlessTrace runHeadlessTrace(RunOptions o) {
    o.traceFile = "-";
    if (!o.data) o.data = openGameData(TW_GAME_DATA);
    std::ostringstream out, err;
    HeadlessTrace run;
    run.code = runHeadless(o, out, err);
    run.trace = out.str();
    run.err = err.str();
    return run;
}

// The trace of a run that must end well; a failing exit fails the test at the caller's line,
// with what the run said.
inline std::string traceOfRun(const RunOptions& o, Where where = Where()) {
    const HeadlessTrace run = runHeadlessTrace(o);
    if (run.code != 0)
        ADD_FAILURE_AT(where.file, where.line)
            << "the run ended with " << run.code << ": " << run.err;
    return run.trace;
}

// The scene a trace line enters ("T scene N"), if it is one.
inline std::optional<int> sceneEntered(const std::string& line) {
    const auto space = line.find(' ');
    if (space == std::string::npos || line.compare(space + 1, 6, "scene ") != 0) return {};
    return std::stoi(line.substr(space + 7));
}

}  // namespace tw::test
