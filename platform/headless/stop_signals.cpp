#include "platform/headless/stop_signals.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <thread>

namespace tw {

namespace {

volatile std::sig_atomic_t caught = 0;
int wake[2] = {-1, -1};  // the handler writes a byte; the watchdog waits for it
std::atomic<bool> taken{false};
std::atomic<double> lastGameTime{0.0};

void note(int signal) {
    caught = signal;
    const int saved = errno;
    const char byte = 1;
    if (wake[1] >= 0 && write(wake[1], &byte, 1) < 0) {
        // the pipe is full only if the watchdog has woken already
    }
    errno = saved;
}

const char* signalName(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "a signal";
    }
}

// Out through write(2), as another thread may hold the streams' locks, and out at once.
[[noreturn]] void endNow(const std::string& line, int code) {
    if (write(2, line.data(), line.size()) < 0) {
        // nowhere left to say it; the exit code says it
    }
    _exit(code);
}

#ifndef __EMSCRIPTEN__
// Sleeps until a signal, gives the run its grace to end in order, and ends it otherwise.
void watch() {
    char byte = 0;
    while (read(wake[0], &byte, 1) < 0 && errno == EINTR) {
    }
    std::this_thread::sleep_for(kStopGrace);
    if (taken) return;
    const int signal = caught;
    endNow(stopMessage(signal, lastGameTime.load()) + "\n", stopExitCode(signal));
}
#endif

}  // namespace

void catchStopSignals() {
#ifndef __EMSCRIPTEN__
    // The browser's and node's builds have no threads to watch with (starting one throws, which
    // left the page blank); a page is not stopped by signals, and node ends on Ctrl-C itself.
    if (wake[0] < 0 && pipe2(wake, O_CLOEXEC) == 0) std::thread(watch).detach();
#endif
    struct sigaction action {};
    action.sa_handler = note;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int stopSignal() {
    return caught;
}

void stopTaken() {
    taken = true;
}

void noteGameTime(double seconds) {
    lastGameTime.store(seconds, std::memory_order_relaxed);
}

void stopForLostDisplay() {
    char line[96];
    std::snprintf(line, sizeof line, "stopped: the display went away at game time %.3f s\n",
                  lastGameTime.load());
    endNow(line, stopExitCode(SIGHUP));
}

int stopExitCode(int signal) {
    return 128 + signal;
}

std::string stopMessage(int signal, double gameTime) {
    char line[96];
    std::snprintf(line, sizeof line, "stopped by %s at game time %.3f s", signalName(signal),
                  gameTime);
    return line;
}

}  // namespace tw
