/*
 * Keeps the number of a caught stop signal in one variable, which the run polls through
 * stopSignal() and turns into its exit code and closing message.
 */
#include "platform/headless/stop_signals.hpp"

#include <signal.h>

#include <csignal>
#include <cstdio>

namespace tw {

namespace {

// The handler stores only this flag, a type the language lets a signal handler write; printing or
// allocating there could deadlock.
volatile std::sig_atomic_t caught = 0;

void note(int signal) {
    caught = signal;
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

}  // namespace

void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = note;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets a system call that the signal interrupts resume where it can, instead of
    // failing with EINTR.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int stopSignal() {
    return caught;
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
