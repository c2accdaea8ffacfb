#pragma once
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "services/cloud/Dispatcher.h"
#include "services/cloud/Error.h"
#include "services/cloud/SessionStore.h"
#include "services/http/Client.h"

namespace cloud {

// A backend answer read as JSON: `error` is empty for a 2xx status.
struct Answer {
    Error error;
    int status = 0;
    nlohmann::json body;
};

// The client's link to the backend, shared by sign-in, the databases and the
// functions: the HTTP client, the callback thread and the signed-in session
// with its tokens. Access tokens are refreshed here, one refresh at a time
// however many requests need one, and a request refused for an expired token
// is sent once more with a fresh one.
class Connection {
public:
    struct Session {
        std::string uid;
        std::string refreshToken;
        std::string accessToken;
        std::string provider;
        std::vector<std::string> providers;
        bool isNewUser = false;
        std::chrono::steady_clock::time_point accessExpiry{};
    };

    using TokenCallback = std::function<void(const Error& error, const std::string& token)>;
    using AnswerCallback = std::function<void(Answer answer)>;

    Connection(std::string baseUrl, std::filesystem::path sessionFile);
    ~Connection();

    // Ends all traffic: no callback of any request or stream runs afterwards,
    // and nothing posted to the callback thread runs either.
    void Shutdown();

    Dispatcher& dispatcher() { return dispatcher_; }
    http::Client& client() { return *client_; }
    const std::string& baseUrl() const { return baseUrl_; }

    // Nothing until the backend has told which store it serves (`ConfirmStore`, or the
    // dependency check through `AdoptStore`): a stored session is taken up only then.
    std::optional<Session> CurrentSession() const;
    // Takes up the session stored by an earlier run when it belongs to `storeId` (a session
    // stored before ids counts when it was made through this same address).
    void AdoptStore(const std::string& storeId);
    // Asks the backend for its store once, then runs `then` (with the error when it could not
    // be asked; the stored session then stays untouched).
    void ConfirmStore(std::function<void(const Error& error)> then);
    // Takes the session of a sign-in answer and stores it.
    Error AdoptSignIn(const nlohmann::json& answer);
    void SetProviders(const std::vector<std::string>& providers);
    // Forgets the session (and its file); the session it was, if any.
    std::optional<Session> ClearSession();

    // A valid access token (refreshed when it is about to expire, or when it is
    // `staleToken`), or an empty one when nobody is signed in. The callback may
    // run at once on the calling thread or later on a worker thread.
    void WithToken(const std::string& staleToken, TokenCallback done);

    // Sends a request with the signed-in user's token (if any); `done` runs on
    // a worker thread.
    void Send(http::Method method, std::string target, std::optional<nlohmann::json> body,
              AnswerCallback done);
    // The same without a token.
    void SendAnonymous(http::Method method, std::string target, std::optional<nlohmann::json> body,
                       AnswerCallback done);

    http::Request MakeRequest(http::Method method, const std::string& target,
                              const std::optional<nlohmann::json>& body,
                              const std::string& token) const;
    static Answer Interpret(const http::Response& response);

private:
    void SendWith(const std::string& token, bool retried, http::Method method,
                  std::shared_ptr<std::string> target,
                  std::shared_ptr<std::optional<nlohmann::json>> body, AnswerCallback done);
    void Refresh(std::uint64_t generation, std::string refreshToken);
    void Persist(const Session& s);

    std::string baseUrl_;
    SessionStore store_;
    Dispatcher dispatcher_;
    std::unique_ptr<http::Client> client_;

    mutable std::mutex mutex_;
    std::optional<Session> session_;
    // The session an earlier run stored, until the backend's store is known.
    std::optional<StoredSession> stored_;
    std::optional<std::string> storeId_;
    std::uint64_t generation_ = 0;
    bool refreshing_ = false;
    std::vector<TokenCallback> waiters_;
};

} // namespace cloud
