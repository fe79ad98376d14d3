#pragma once
// The game's log and the trace of observable events. Both are plain lines; tests and the
// headless runner read them. And the diagnostics, for whoever runs the game.
#include <cstdio>
#include <deque>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace tw {

// Diagnostics: what the engine and the front ends tell whoever runs the game (a file that cannot
// be read, a sound that does not decode, a bug, the counts of --stats), one line at a time,
// through one sink: stderr, unless a front end points it elsewhere (on Android SDL's log, which
// reaches logcat). Lines from several threads never interleave.
using DiagnosticSink = std::function<void(std::string_view line)>;
// Null: stderr again.
void setDiagnosticSink(DiagnosticSink sink);
// One line, without its "\n".
void diagnose(std::string_view line);
// A stream for code that writes with <<: each line ("\n" ends it) goes to the sink whole. Each
// thread has its own.
std::ostream& diagnostics();

class Log {
  public:
    static constexpr std::size_t kKeep = 10000;  // recent lines kept for tests and tools
    void write(std::string_view line) {
        lines_.emplace_back(line);
        if (lines_.size() > kKeep) lines_.pop_front();
        if (sink) sink(line);
    }
    const std::deque<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }
    std::function<void(std::string_view)> sink;

  private:
    std::deque<std::string> lines_;
};

// `<game seconds, 3 decimals> <kind> <details>`
class Trace {
  public:
    std::function<void(const std::string&)> sink;
    void emit(double time, std::string_view kind, std::string_view details) const {
        if (!sink) return;
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%.3f ", time);
        std::string line = stamp;
        line.append(kind);
        if (!details.empty()) line.append(" ").append(details);
        sink(line);
    }
};

}  // namespace tw
