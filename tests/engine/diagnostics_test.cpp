// Every diagnostic of the engine goes through one sink, stderr unless another is set: each line
// whole, from any thread.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <tw/engine.hpp>
#include <tw/log.hpp>

namespace tw::test {
namespace {

// The fixture points the process-wide diagnostic sink at a vector, so that tests can compare whole
// lines from the engine's reports and from the stream. The last test does without it and checks
// the default route to stderr.
class Diagnostics : public ::testing::Test {
  protected:
    Diagnostics() {
        setDiagnosticSink([this](std::string_view line) { lines.emplace_back(line); });
        engine.abortOnBug = false;
    }
    // The sink holds this fixture's address, so it is reset before lines and engine are destroyed
    // and before another test runs.
    ~Diagnostics() override { setDiagnosticSink(nullptr); }
    std::vector<std::string> lines;
    Engine engine;
};

TEST_F(Diagnostics, TheEnginesFailuresAndBugsGoToTheSink) {
    engine.reportFailure("error: the physics world holds 512 bodies");
    engine.reportBug(nullptr, std::make_exception_ptr(std::logic_error("bad index")));
    EXPECT_EQ(lines, (std::vector<std::string>{"error: the physics world holds 512 bodies",
                                               "error: bad index"}));
}

TEST_F(Diagnostics, LinesWrittenWithTheStreamArriveWholeFromEveryThread) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            // The sink appends to a plain vector without a lock, so this relies on its calls
            // coming one at a time.
            for (int i = 0; i < 50; ++i)
                diagnostics() << "thread " << t << ": "
                              << "line " << i << "\n";
        });
    for (std::thread& t : threads) t.join();
    ASSERT_EQ(lines.size(), 200u);
    for (const std::string& line : lines)
        EXPECT_TRUE(line.starts_with("thread ") && line.find(": line ") == 8) << line;
}

TEST(DiagnosticsByDefault, GoToStderr) {
    ::testing::internal::CaptureStderr();
    // Passed without a newline, yet it ends with one on stderr.
    diagnose("assets/sounds/drop.ogg: cannot be read");
    diagnostics() << "scenes/05_cracks.json: " << 5 << "\n";
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "assets/sounds/drop.ogg: cannot be read\nscenes/05_cracks.json: 5\n");
}

}  // namespace
}  // namespace tw::test
