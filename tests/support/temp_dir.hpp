#pragma once
// A folder of the test's own, removed with everything in it when the test ends. Named by the
// process, so tests that ctest runs side by side never share one.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace tw::test {

class TempDir {
  public:
    explicit TempDir(const std::string& label)
        : path_(
              std::filesystem::temp_directory_path() /
              ("tw_" + label + "_" + std::to_string(::getpid()) + "_" + std::to_string(next_++))) {
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // Writes a file in the folder and returns its path. A write that fails (a full disk) throws,
    // naming the file, instead of leaving a test to read half of it.
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream out(path_ / name);
        out << text;
        out.close();
        if (!out) throw std::runtime_error((path_ / name).string() + ": cannot be written");
        return (path_ / name).string();
    }

  private:
    static inline int next_ = 0;
    std::filesystem::path path_;
};

}  // namespace tw::test
