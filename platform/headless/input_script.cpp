/*
 * Turns script text into pointer events sorted by time, or throws at the first problem it meets.
 * Each line loses its comment and is then read word by word: a time, an event word, and the target
 * and numbers that the word's row in kGrammar asks for. Anything left over is an error.
 */
#include "platform/headless/input_script.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace tw {

namespace {

struct Grammar {
    const char* word;
    InputEvent::Kind kind;
    bool target;
    int numbers;
    bool numbersOptional = false;  // all of them or none
};

// A new word needs a row here, a case in ScriptPlayer::feed and a mention in the unknown-event
// message. Its numbers may not exceed 2, the size of the parser's values array.
constexpr Grammar kGrammar[] = {
    {"press", InputEvent::Kind::Press, false, 2},
    {"move", InputEvent::Kind::Move, false, 2},
    {"release", InputEvent::Kind::Release, false, 0},
    {"press-on", InputEvent::Kind::PressOn, true, 2, true},
    {"move-on", InputEvent::Kind::MoveOn, true, 2},
    {"tap", InputEvent::Kind::Tap, true, 0},
};

// The whole word must be a number within a million of zero, so 1.5x, inf and nan are refused; out
// may be overwritten even then.
bool readNumber(std::istringstream& in, double& out) {
    std::string word;
    if (!(in >> word)) return false;
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out) && std::abs(out) <= 1e6;
}

}  // namespace

std::vector<InputEvent> parseInputScript(const std::string& text, const std::string& file) {
    std::vector<InputEvent> events;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // Runs before comments are cut, so they are checked too. Carriage returns pass for the
        // sake of CRLF line ends, and unsigned char keeps UTF-8 bytes from counting as negative.
        for (unsigned char c : line)
            if ((c < 0x20 && c != '\t' && c != '\r') || c == 0x7f) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "0x%02x", c);
                throw InputScriptError(file + ":" + std::to_string(number) + ": control byte " +
                                       hex + " in the line");
            }
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        std::string first;
        if (!(in >> first)) continue;
        auto fail = [&](const std::string& problem) -> InputScriptError {
            return InputScriptError(file + ":" + std::to_string(number) + ": " + problem);
        };
        std::istringstream timeIn(first);
        InputEvent e;
        e.line = number;
        if (!readNumber(timeIn, e.time) || e.time < 0)
            throw fail("expected a time in seconds, got \"" + first + "\"");
        std::string word;
        if (!(in >> word)) throw fail("expected an event after the time");
        const Grammar* g = std::find_if(std::begin(kGrammar), std::end(kGrammar),
                                        [&](const Grammar& x) { return word == x.word; });
        if (g == std::end(kGrammar))
            throw fail("unknown event \"" + word +
                       "\" (press, move, release, press-on, move-on, tap)");
        e.kind = g->kind;
        if (g->target && !(in >> e.target)) throw fail(word + " needs an object name");
        double values[2] = {0, 0};
        // True when only blanks follow the name: "press-on card" gets the offset 0 0, while
        // "press-on card 0.5" enters the loop and fails at the second number.
        const bool none = g->numbersOptional && (in >> std::ws).eof();
        for (int i = 0; i < g->numbers && !none; ++i)
            if (!readNumber(in, values[i]))
                throw fail(word + " needs " + std::to_string(g->numbers) + " numbers" +
                           (g->numbersOptional ? " or none" : ""));
        e.point = {static_cast<float>(values[0]), static_cast<float>(values[1])};
        std::string extra;
        if (in >> extra) throw fail("unexpected \"" + extra + "\" after the event");
        events.push_back(e);
    }
    // Stable, so events with equal times keep their script order, such as a press and then a
    // release both at 1.00.
    std::stable_sort(events.begin(), events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.time < b.time; });
    return events;
}

}  // namespace tw
