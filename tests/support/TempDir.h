#pragma once
#include <filesystem>
#include <string>

namespace testsupport {

// A fresh folder under the system temp dir, removed with everything in it when
// the object goes away; each test gets its own so tests can run in parallel.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

} // namespace testsupport
