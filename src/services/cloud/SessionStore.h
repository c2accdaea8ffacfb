#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace cloud {

// The signed-in session kept between runs: who is signed in and the refresh
// token that signs them in again. The file is readable by its owner only and
// is replaced atomically, so a crash never leaves half a session behind.
struct StoredSession {
    std::string backend; // the base URL it was made through
    std::string store;   // the identity of the store it belongs to (empty in older files)
    std::string uid;
    std::string refreshToken;
    std::string provider;
    std::vector<std::string> providers;
};

class SessionStore {
public:
    explicit SessionStore(std::filesystem::path file);

    // Nothing when there is no file or it cannot be read as a session.
    std::optional<StoredSession> Load() const;
    // False (with `error`) when the file cannot be written.
    bool Save(const StoredSession& session, std::string* error = nullptr) const;
    void Remove() const;

    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
};

} // namespace cloud
