/*
 * Sends HTTP requests to the backend and keeps the session whose access token goes with them.
 * Send() asks WithToken() for a token, SendWith() sends the request and Interpret() turns the
 * response into an Answer; a refused token leads back through WithToken() once. mutex_ guards the
 * session, the stored session, the store id and the refresh state, and it is not recursive, so
 * callbacks run after it is released. generation_ rises whenever the session is replaced or
 * dropped, which lets a late refresh answer see that it no longer applies. A session from an
 * earlier run waits in stored_ until AdoptStore() learns the backend's store.
 */
#include "services/cloud/Connection.h"

#include "services/cloud/JsonFields.h"

namespace cloud {

using jsonfields::Strings;
using jsonfields::Text;

namespace {

// Refresh a little before the backend would refuse the token.
constexpr auto kExpiryMargin = std::chrono::seconds(60);

} // namespace

Connection::Connection(std::string baseUrl, std::filesystem::path sessionFile)
    : baseUrl_(std::move(baseUrl)), store_(std::move(sessionFile)),
      client_(std::make_unique<http::Client>()) {
    while (!baseUrl_.empty() && baseUrl_.back() == '/') {
        baseUrl_.pop_back();
    }
    // The port of an embedded backend changes every run; what the session belongs to is the
    // store, which only the backend can tell.
    stored_ = store_.Load();
}

Connection::~Connection() {
    // Callbacks of requests still open hold `this`, so traffic ends before the members go. After
    // an explicit Shutdown() both stops run a second time.
    Shutdown();
}

void Connection::Shutdown() {
    // The HTTP workers go first so nothing new reaches the callback thread.
    client_->Shutdown();
    dispatcher_.Stop();
}

void Connection::AdoptStore(const std::string& storeId) {
    std::lock_guard lock(mutex_);
    // The first store id holds for the life of the object; a later call changes nothing, even with
    // another id.
    if (storeId_) {
        return;
    }
    storeId_ = storeId;
    std::optional<StoredSession> stored;
    // Taken out whatever the outcome below, so the stored session is considered only once.
    stored.swap(stored_);
    if (!stored || session_) {
        return; // nothing stored, or signed in meanwhile
    }
    // A file without a store id made at port 5001 is not taken up at port 5002, while one that
    // carries the id survives the change of port.
    bool same = stored->store.empty() ? stored->backend == baseUrl_ : stored->store == storeId;
    if (!same) {
        return; // another store's session: a sign-in here replaces the file
    }
    Session s;
    s.uid = stored->uid;
    s.refreshToken = stored->refreshToken;
    s.provider = stored->provider;
    s.providers = stored->providers;
    session_ = std::move(s); // no access token yet: the first request refreshes
    ++generation_;
    if (stored->store != storeId) {
        Persist(*session_); // an older file learns its store
    }
}

// Calls made before the first answer each send their own request, and the later AdoptStore() calls
// then do nothing. After a failure the id is still unset, so the next call asks again.
void Connection::ConfirmStore(std::function<void(const Error& error)> then) {
    bool known = false;
    {
        std::lock_guard lock(mutex_);
        known = storeId_.has_value();
    }
    if (known) {
        // The lock is already released here, since `then` may lead back into WithToken(), which
        // takes it.
        then(Error{});
        return;
    }
    SendAnonymous(http::Method::Get, "/health", std::nullopt,
                  [this, then = std::move(then)](Answer a) {
                      if (!a.error) {
                          // Must come before `then`: WithToken() runs again from there and would
                          // ask for the store once more if the id were still unset.
                          AdoptStore(Text(a.body, "store"));
                      }
                      then(a.error);
                  });
}

std::optional<Connection::Session> Connection::CurrentSession() const {
    std::lock_guard lock(mutex_);
    return session_;
}

Error Connection::AdoptSignIn(const nlohmann::json& answer) {
    Session s;
    s.uid = Text(answer, "uid");
    s.accessToken = Text(answer, "accessToken");
    s.refreshToken = Text(answer, "refreshToken");
    s.provider = Text(answer, "provider");
    s.providers = Strings(jsonfields::Member(answer, "providers"));
    s.isNewUser = jsonfields::Flag(answer, "isNewUser");
    long long expiresIn = jsonfields::Integer(answer, "expiresIn");
    // Checked before anything shared is touched, so an incomplete answer leaves the current
    // session, its file and the waiting requests as they were.
    if (s.uid.empty() || s.accessToken.empty() || s.refreshToken.empty()) {
        return Error::Make("bad_response", "sign-in answer without uid or tokens");
    }
    // An expiresIn of 3600 gives 3540 seconds of use. With 60 or less the token counts as expired
    // at once, and the next WithToken() refreshes it.
    s.accessExpiry =
        std::chrono::steady_clock::now() + std::chrono::seconds(expiresIn) - kExpiryMargin;
    std::vector<TokenCallback> waiters;
    {
        std::lock_guard lock(mutex_);
        session_ = s;
        // Otherwise a sign-in and sign-out before the store is known would let AdoptStore() bring
        // back the user of the earlier run.
        stored_.reset();
        // A refresh still under way for the old session now fails its generation check and cannot
        // overwrite these tokens.
        ++generation_;
        Persist(s);
        // Requests waiting on an older session's refresh continue with this one.
        if (refreshing_) {
            // The outdated refresh will not clear this flag any more. Left set, it would make
            // later callers queue for an answer that never comes.
            refreshing_ = false;
            waiters.swap(waiters_);
        }
    }
    // Run without the lock, because a waiter may call back into this object. The token comes from
    // the local copy, as session_ may have changed again.
    for (auto& w : waiters) {
        w(Error{}, s.accessToken);
    }
    return Error{};
}

void Connection::SetProviders(const std::vector<std::string>& providers) {
    std::lock_guard lock(mutex_);
    if (session_) {
        session_->providers = providers;
        Persist(*session_);
    }
}

std::optional<Connection::Session> Connection::ClearSession() {
    std::optional<Session> old;
    std::vector<TokenCallback> waiters;
    {
        std::lock_guard lock(mutex_);
        // The generation and the file are dealt with even when nobody was signed in, so the
        // outcome does not depend on the earlier state.
        old.swap(session_);
        ++generation_;
        store_.Remove();
        if (refreshing_) {
            refreshing_ = false;
            waiters.swap(waiters_);
        }
    }
    for (auto& w : waiters) {
        w(Error{}, std::string()); // continue as signed out
    }
    return old;
}

// Callers hold mutex_, which covers both storeId_ and the file. The access token is not stored, so
// the next run begins with a refresh.
void Connection::Persist(const Session& s) {
    StoredSession stored{
        baseUrl_, storeId_.value_or(std::string()), s.uid, s.refreshToken, s.provider, s.providers};
    store_.Save(stored); // a session that cannot be kept still works for this run
}

// Decides under the lock and acts after it: confirm the store first, answer at once, or join the
// queue for a refresh.
void Connection::WithToken(const std::string& staleToken, TokenCallback done) {
    std::uint64_t generation = 0;
    std::string refreshToken;
    std::string token;
    bool answerNow = false;
    bool confirm = false;
    {
        std::lock_guard lock(mutex_);
        if (!session_ && stored_ && !storeId_) {
            confirm = true; // a stored session may still be this store's
        } else if (!session_) {
            answerNow = true; // signed out: go without a token and let the backend decide
        } else if (!session_->accessToken.empty() &&
                   std::chrono::steady_clock::now() < session_->accessExpiry &&
                   session_->accessToken != staleToken) {
            // The token at hand is still good and is not the one just refused. If "A" was refused
            // and another request has already brought "B", the caller gets "B" without a second
            // refresh.
            answerNow = true;
            token = session_->accessToken;
        } else {
            // `done` belongs to the queue from here on. The first caller to get here starts the
            // refresh; those who find one running return and are answered with it.
            waiters_.push_back(std::move(done));
            if (refreshing_) {
                return;
            }
            refreshing_ = true;
            // Copied under the lock, so that the refresh uses a token and a generation that belong
            // together.
            generation = generation_;
            refreshToken = session_->refreshToken;
        }
    }
    if (confirm) {
        // The second pass finds storeId_ set and cannot come back here. When the store cannot be
        // asked, the caller gets the error instead of going on as signed out.
        ConfirmStore([this, staleToken, done = std::move(done)](const Error& e) mutable {
            if (e) {
                done(e, std::string());
            } else {
                WithToken(staleToken, std::move(done));
            }
        });
        return;
    }
    if (answerNow) {
        done(Error{}, token);
        return;
    }
    Refresh(generation, std::move(refreshToken));
}

// Uses SendAnonymous() because Send() would ask WithToken() for a token and queue behind this very
// refresh.
void Connection::Refresh(std::uint64_t generation, std::string refreshToken) {
    SendAnonymous(
        http::Method::Post, "/auth/refresh", nlohmann::json{{"refreshToken", refreshToken}},
        [this, generation](Answer a) {
            std::vector<TokenCallback> waiters;
            Error error = a.error;
            std::string token;
            bool stale = false;
            {
                std::lock_guard lock(mutex_);
                // A refresh begun at generation 3 is dropped when a sign-in has meanwhile made it
                // 4.
                if (generation != generation_ || !session_) {
                    stale = true; // signed in or out meanwhile; waiters were answered then
                } else {
                    // Cleared on failure too, so the next request can try again.
                    refreshing_ = false;
                    waiters.swap(waiters_);
                    if (!error) {
                        std::string uid = Text(a.body, "uid");
                        std::string access = Text(a.body, "accessToken");
                        std::string refresh = Text(a.body, "refreshToken");
                        // An answer for another user or without both tokens is an error for the
                        // waiters, but the session keeps what it had.
                        if (uid != session_->uid || access.empty() || refresh.empty()) {
                            error = Error::Make("bad_response",
                                                "refresh answer does not fit the session");
                        } else {
                            long long expiresIn = jsonfields::Integer(a.body, "expiresIn");
                            session_->accessToken = access;
                            session_->refreshToken = refresh;
                            session_->accessExpiry = std::chrono::steady_clock::now() +
                                                     std::chrono::seconds(expiresIn) -
                                                     kExpiryMargin;
                            // The known list stays when the answer carries no array.
                            if (auto p = jsonfields::Member(a.body, "providers"); p.is_array()) {
                                session_->providers = Strings(p);
                            }
                            // Saved together with the new refresh token, so a restart goes on from
                            // the latest one.
                            Persist(*session_);
                            token = access;
                        }
                    } else if (error.status == 401) {
                        // The backend no longer knows this session: it cannot come back.
                        session_.reset();
                        ++generation_;
                        // Other failures, such as a lost network, keep the session and its file
                        // for a later try.
                        store_.Remove();
                    }
                }
            }
            if (stale) {
                return;
            }
            // Each waiter gets the same outcome: the new token, or the error with an empty token.
            for (auto& w : waiters) {
                w(error, token);
            }
        });
}

// Reads only baseUrl_, which is fixed after construction, so it needs no lock. An empty token
// leaves the Authorization header out.
http::Request Connection::MakeRequest(http::Method method, const std::string& target,
                                      const std::optional<nlohmann::json>& body,
                                      const std::string& token) const {
    http::Request r;
    r.method = method;
    r.url = baseUrl_ + target;
    if (body) {
        r.body = body->dump();
        r.headers.Set("Content-Type", "application/json");
    }
    r.headers.Set("Accept", "application/json");
    if (!token.empty()) {
        r.headers.Set("Authorization", "Bearer " + token);
    }
    return r;
}

Answer Connection::Interpret(const http::Response& response) {
    Answer a;
    a.status = response.status;
    // The code "network" is what Database goes by when it decides to reconnect a listener.
    if (!response.TransportOk()) {
        a.error = Error::Make("network", response.error);
        return a;
    }
    if (!response.body.empty()) {
        // With the last argument false, bad input gives a discarded value instead of an exception.
        // An empty body skips this and leaves `body` null, which is no error for a 2xx status.
        a.body = nlohmann::json::parse(response.body, nullptr, false);
        if (a.body.is_discarded()) {
            a.body = nullptr;
            if (response.Success()) {
                a.error = Error::Make("bad_response", "answer is not JSON", response.status);
                return a;
            }
        }
    }
    if (!response.Success()) {
        std::string code;
        std::string message;
        auto error = jsonfields::Member(a.body, "error");
        code = Text(error, "code");
        message = Text(error, "message");
        if (code.empty()) {
            // An error page without a code of its own still gets one: status 502 becomes
            // "http_502" with the status line as its message.
            code = "http_" + std::to_string(response.status);
            message = response.statusLine;
        }
        a.error = Error::Make(std::move(code), std::move(message), response.status);
    }
    return a;
}

void Connection::SendAnonymous(http::Method method, std::string target,
                               std::optional<nlohmann::json> body, AnswerCallback done) {
    client_
        ->Send(MakeRequest(method, target, body, std::string()),
               [done = std::move(done)](http::Response r) { done(Interpret(r)); })
        .Detach();
}

void Connection::Send(http::Method method, std::string target, std::optional<nlohmann::json> body,
                      AnswerCallback done) {
    // Shared, so that the first sending and a retry use one target and one body however often the
    // callbacks are copied.
    auto t = std::make_shared<std::string>(std::move(target));
    auto b = std::make_shared<std::optional<nlohmann::json>>(std::move(body));
    WithToken(std::string(), [this, method, t, b,
                              done = std::move(done)](const Error& e, const std::string& token) {
        // Without a token decision the request is not sent; the caller sees the failure as an
        // answer without a body.
        if (e) {
            Answer a;
            a.error = e;
            a.status = e.status;
            done(std::move(a));
            return;
        }
        SendWith(token, false, method, t, b, done);
    });
}

void Connection::SendWith(const std::string& token, bool retried, http::Method method,
                          std::shared_ptr<std::string> target,
                          std::shared_ptr<std::optional<nlohmann::json>> body,
                          AnswerCallback done) {
    client_
        ->Send(MakeRequest(method, *target, *body, token),
               [this, token, retried, method, target, body, done](http::Response r) {
                   Answer a = Interpret(r);
                   // An expired token (or one the backend has already let go
                   // of) is renewed once; a second refusal is the answer.
                   bool stale =
                       a.error.code == "token_expired" || a.error.code == "unauthenticated";
                   // A request sent without a token gains nothing from a refresh, so its refusal
                   // goes straight to the caller.
                   if (stale && !token.empty() && !retried) {
                       // Naming the refused token makes WithToken() replace it even when its
                       // expiry time has not come.
                       WithToken(token, [this, method, target, body, done](const Error& e,
                                                                           const std::string& t) {
                           if (e) {
                               Answer failed;
                               failed.error = e;
                               failed.status = e.status;
                               done(std::move(failed));
                               return;
                           }
                           // `t` is empty if the user signed out meanwhile; the request then goes
                           // out anonymously and the backend's reply is final.
                           SendWith(t, true, method, target, body, done);
                       });
                       return;
                   }
                   done(std::move(a));
               })
        .Detach();
}

} // namespace cloud
