// The one place of the engine and the front ends that writes to stderr: the diagnostics' sink
// when no front end has set another.
#include <cstdio>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>
#include <tw/log.hpp>

namespace tw {

namespace {

std::mutex& sinkLock() {
    static std::mutex m;
    return m;
}

DiagnosticSink& currentSink() {
    static DiagnosticSink sink;
    return sink;
}

// Gathers a line and hands it to the sink when it ends.
class LineBuffer : public std::streambuf {
  public:
    ~LineBuffer() override {
        if (!line_.empty()) diagnose(line_);  // a last line without its end
    }

  protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        if (traits_type::to_char_type(c) == '\n') {
            diagnose(line_);
            line_.clear();
        } else {
            line_.push_back(traits_type::to_char_type(c));
        }
        return c;
    }

  private:
    std::string line_;
};

}  // namespace

void setDiagnosticSink(DiagnosticSink sink) {
    const std::lock_guard lock(sinkLock());
    currentSink() = std::move(sink);
}

void diagnose(std::string_view line) {
    const std::lock_guard lock(sinkLock());
    if (const DiagnosticSink& sink = currentSink()) {
        sink(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

std::ostream& diagnostics() {
    thread_local LineBuffer buffer;
    thread_local std::ostream stream(&buffer);
    return stream;
}

}  // namespace tw
