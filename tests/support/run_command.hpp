#pragma once
// Runs a command line as a tool would and gives back what it printed (stdout and stderr) and its
// exit code (-1 when it ended by a signal).
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace tw::test {

inline std::string shell(const std::string& command, int& code) {
    std::string out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    char buf[512];
    while (pipe && std::fgets(buf, sizeof buf, pipe)) out += buf;
    const int status = pipe ? pclose(pipe) : -1;
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

}  // namespace tw::test
