/*
 * Signs users in, links accounts and signs out, keeping no state of its own: the session lives in
 * the connection and is read afresh when needed. A sign-in first confirms the store, then posts
 * the credentials, lets the connection adopt the answer and reports the resulting user. Results go
 * through Finish, which posts them to the dispatcher. Since a session can change while a request
 * is under way, the anonymous and linking paths remember the uid and compare it when the answer
 * arrives.
 */
#include "services/cloud/Auth.h"

#include <nlohmann/json.hpp>

#include "services/cloud/Connection.h"
#include "services/cloud/JsonFields.h"

namespace cloud {

namespace {

User UserOf(const Connection::Session& s) {
    return User{s.uid, s.provider, s.providers, s.isNewUser};
}

} // namespace

Auth::Auth(Connection& connection) : connection_(connection) {}

// Posting instead of calling means that even an immediate refusal, such as an empty auth code,
// does not run the callback inside the caller's own call. Without a callback the result is
// dropped, though the work before it has still been done.
void Auth::Finish(AuthCallback done, Error error, User user) {
    if (!done) {
        return;
    }
    connection_.dispatcher().Post([done = std::move(done), error = std::move(error),
                                   user = std::move(user)] { done(error, user); });
}

// Common path of the sign-in methods. The body is copied into the callback because the caller's
// object may be gone when the store is confirmed.
void Auth::SignIn(const char* target, const nlohmann::json& body, AuthCallback done) {
    // The store is asked first so the session is stored with it.
    connection_.ConfirmStore([this, target, body, done = std::move(done)](const Error& e) mutable {
        if (e) {
            Finish(std::move(done), e, User{});
            return;
        }
        SendSignIn(target, body, std::move(done));
    });
}

void Auth::SendSignIn(const char* target, const nlohmann::json& body, AuthCallback done) {
    connection_.SendAnonymous(http::Method::Post, target, body,
                              [this, done = std::move(done)](Answer a) mutable {
                                  if (a.error) {
                                      Finish(std::move(done), a.error, User{});
                                      return;
                                  }
                                  Error e = connection_.AdoptSignIn(a.body);
                                  auto s = connection_.CurrentSession();
                                  // The user stays empty when the answer could not be adopted, or
                                  // when the session was already cleared again.
                                  Finish(std::move(done), e, e || !s ? User{} : UserOf(*s));
                              });
}

void Auth::SignInAnonymously(AuthCallback done) {
    // The store is confirmed before looking at the session, since it decides whether a stored
    // session is taken up. Looking earlier could miss one and make a needless new account.
    connection_.ConfirmStore([this, done = std::move(done)](const Error& e) mutable {
        if (e) {
            Finish(std::move(done), e, User{});
        } else {
            ResumeOrSignInAnonymously(std::move(done));
        }
    });
}

void Auth::ResumeOrSignInAnonymously(AuthCallback done) {
    auto current = connection_.CurrentSession();
    // A user with a linked method is not anonymous, even if the session began that way, so this
    // branch signs in to a new account.
    if (!current || !UserOf(*current).IsAnonymous()) {
        SignIn("/auth/anonymous", nlohmann::json::object(), std::move(done));
        return;
    }
    // Already anonymous (this run or a stored session): prove the session still
    // holds, then keep it.
    std::string uid = current->uid;
    // Three outcomes follow: the same uid without an error keeps the user, no session left starts
    // a new account, and anything else is reported as an error. A mere connection failure thus
    // leaves the anonymous account in place instead of replacing it.
    connection_.WithToken(std::string(), [this, uid, done = std::move(done)](
                                             const Error& e, const std::string&) mutable {
        auto s = connection_.CurrentSession();
        if (!e && s && s->uid == uid) {
            User user = UserOf(*s);
            // The stored flag may still be true from the sign-in that made the account; resuming
            // it does not make a new one.
            user.isNewUser = false;
            Finish(std::move(done), Error{}, std::move(user));
        } else if (!s) {
            // The backend has forgotten the session: start a new account.
            SignIn("/auth/anonymous", nlohmann::json::object(), std::move(done));
        } else {
            Finish(std::move(done), e ? e : Error::Make("network", "sign-in changed meanwhile"),
                   User{});
        }
    });
}

void Auth::SignInWithPlayGames(std::string serverAuthCode, AuthCallback done) {
    if (serverAuthCode.empty()) {
        Finish(std::move(done), Error::Make("invalid_argument", "empty server auth code"), User{});
        return;
    }
    SignIn("/auth/playgames", nlohmann::json{{"authCode", serverAuthCode}}, std::move(done));
}

void Auth::SignInWithEmailAndPassword(std::string email, std::string password, AuthCallback done) {
    SignIn("/auth/email", nlohmann::json{{"email", email}, {"password", password}},
           std::move(done));
}

// Needs a signed-in user, and checks that before the code, so with both missing the error is
// "not_signed_in".
void Auth::LinkWithPlayGames(std::string serverAuthCode, AuthCallback done) {
    auto current = connection_.CurrentSession();
    if (!current) {
        Finish(std::move(done), Error::Make("not_signed_in", "nobody is signed in to link"),
               User{});
        return;
    }
    if (serverAuthCode.empty()) {
        Finish(std::move(done), Error::Make("invalid_argument", "empty server auth code"), User{});
        return;
    }
    std::string uid = current->uid;
    connection_.Send(
        http::Method::Post, "/auth/link/playgames", nlohmann::json{{"authCode", serverAuthCode}},
        [this, uid, done = std::move(done)](Answer a) mutable {
            if (a.error) {
                Finish(std::move(done), a.error, User{});
                return;
            }
            auto s = connection_.CurrentSession();
            // The uid must match in both the present session and the answer. Otherwise the
            // providers of one account could be written into the session of another.
            if (!s || s->uid != uid || jsonfields::Text(a.body, "uid") != uid) {
                Finish(std::move(done), Error::Make("bad_response", "the signed-in user changed"),
                       User{});
                return;
            }
            connection_.SetProviders(jsonfields::Strings(jsonfields::Member(a.body, "providers")));
            // Read again because the earlier copy was taken before the providers were updated.
            s = connection_.CurrentSession();
            User user = UserOf(*s);
            user.isNewUser = false;
            Finish(std::move(done), Error{}, std::move(user));
        });
}

void Auth::SignOut() {
    // The local session is cleared first, so the user is signed out here even if the backend
    // cannot be reached. The returned old session supplies the tokens for the request, which is
    // skipped when it has none.
    auto old = connection_.ClearSession();
    if (old && (!old->accessToken.empty() || !old->refreshToken.empty())) {
        // Ends the tokens at the backend too; nobody waits for the answer. The refresh token
        // goes along, so an access token that has expired still ends the session.
        connection_.client()
            .Send(connection_.MakeRequest(http::Method::Post, "/auth/signout",
                                          nlohmann::json{{"refreshToken", old->refreshToken}},
                                          old->accessToken),
                  nullptr)
            .Detach();
    }
}

std::optional<User> Auth::CurrentUser() const {
    auto s = connection_.CurrentSession();
    if (!s) {
        return std::nullopt;
    }
    return UserOf(*s);
}

std::string Auth::CurrentUid() const {
    auto s = connection_.CurrentSession();
    return s ? s->uid : std::string();
}

} // namespace cloud
