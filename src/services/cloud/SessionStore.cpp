/*
 * Keeps one signed-in session on disk as a JSON object. Save writes a temp file beside the target,
 * flushes it and renames it into place; Load reads the target back and gives nothing when the text
 * or its key fields are unusable. The temp name is fixed, so two saves to the same file must not
 * overlap.
 */
#include "services/cloud/SessionStore.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace cloud {

SessionStore::SessionStore(std::filesystem::path file) : file_(std::move(file)) {}

std::optional<StoredSession> SessionStore::Load() const {
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, broken or empty text parses to a discarded value, which is not an
    // object and so ends at the next test.
    auto j = nlohmann::json::parse(text.str(), nullptr, false);
    if (!j.is_object()) {
        return std::nullopt;
    }
    StoredSession s;
    auto str = [&](const char* key) {
        auto it = j.find(key);
        return (it != j.end() && it->is_string()) ? it->get<std::string>() : std::string();
    };
    s.backend = str("backend");
    s.store = str("store");
    s.uid = str("uid");
    s.refreshToken = str("refreshToken");
    s.provider = str("provider");
    if (auto it = j.find("providers"); it != j.end() && it->is_array()) {
        for (const auto& p : *it) {
            if (p.is_string()) {
                s.providers.push_back(p.get<std::string>());
            }
        }
    }
    // These two fields make a session usable; the others may be missing and then read as empty.
    if (s.uid.empty() || s.refreshToken.empty()) {
        return std::nullopt;
    }
    return s;
}

bool SessionStore::Save(const StoredSession& session, std::string* error) const {
    auto fail = [&](const std::string& what) {
        if (error) {
            *error = what + " " + file_.string() + ": " + std::strerror(errno);
        }
        return false;
    };
    // The result is not looked at here: a folder that could not be made shows up as a failed open
    // below.
    std::error_code ec;
    if (file_.has_parent_path()) {
        std::filesystem::create_directories(file_.parent_path(), ec);
    }
    nlohmann::json j = {{"backend", session.backend},   {"store", session.store},
                        {"uid", session.uid},           {"refreshToken", session.refreshToken},
                        {"provider", session.provider}, {"providers", session.providers}};
    std::string text = j.dump();
    // The temp file sits in the target's folder because rename cannot cross file systems.
    std::filesystem::path temp = file_;
    temp += ".tmp";
    // Created 0600 from the start: the refresh token is never readable by others.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return fail("cannot create");
    }
    ::fchmod(fd, 0600);
    std::size_t written = 0;
    // One write may take fewer bytes than asked: if 100 of 300 go out, the next turn resumes at
    // offset 100.
    while (written < text.size()) {
        ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ::close(fd);
            ::unlink(temp.c_str());
            return fail("cannot write");
        }
        written += static_cast<std::size_t>(n);
    }
    // Flushing comes before the rename, or a crash could leave the final name on a file whose text
    // never reached the disk.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        ::unlink(temp.c_str());
        return fail("cannot write");
    }
    if (::rename(temp.c_str(), file_.c_str()) != 0) {
        ::unlink(temp.c_str());
        return fail("cannot replace");
    }
    return true;
}

// The error_code overload keeps a missing or locked file from throwing.
void SessionStore::Remove() const {
    std::error_code ec;
    std::filesystem::remove(file_, ec);
}

} // namespace cloud
