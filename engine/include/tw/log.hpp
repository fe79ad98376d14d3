#pragma once
// The game's log and the trace of observable events. Both are plain lines; tests and the
// headless runner read them.
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace tw {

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
