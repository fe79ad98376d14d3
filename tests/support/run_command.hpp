#pragma once
// Runs a command line as a tool would and gives back what it printed (stdout and stderr) and its
// exit code (-1 when it ended by a signal).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

// A program started beside the test, with its output going to files, to be signalled and
// waited for.
class Started {
  public:
    Started(std::vector<std::string> argv, const std::string& outFile, const std::string& errFile,
            const std::vector<std::string>& env = {}) {
        std::vector<char*> raw;
        for (std::string& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        // Everything the child needs is made before the fork: after it, the child only opens,
        // duplicates and execs (another thread of the test may hold the allocator's lock).
        env_ = env;
        std::vector<char*> envp;
        for (std::string& e : env_) envp.push_back(e.data());
        for (char** e = environ; *e; ++e) envp.push_back(*e);
        envp.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(err, 2);
            execve(raw[0], raw.data(), envp.data());
            _exit(127);
        }
    }
    ~Started() {
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;

    void signal(int sig) const { kill(pid_, sig); }
    // Whether it has set a handler of its own for `sig` (it is ready to take it).
    bool catches(int sig) const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("SigCgt:", 0) == 0)
                return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1;
        return false;
    }
    // Whether it has ended, without waiting; `code` as wait() gives it.
    bool ended(int& code) {
        int status = 0;
        if (waited_ || waitpid(pid_, &status, WNOHANG) != pid_) return waited_;
        waited_ = true;
        code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return true;
    }
    // The exit code, or -1 when it ended by a signal.
    int wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    std::vector<std::string> env_;
    pid_t pid_ = -1;
    bool waited_ = false;
};

inline std::string readWhole(const std::string& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Waits (at most a minute, however loaded the machine) until `ready` holds.
inline bool waitUntil(const std::function<bool()>& ready) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace tw::test
