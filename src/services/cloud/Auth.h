#pragma once
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "services/cloud/Error.h"

namespace cloud {

class Connection;

struct User {
    std::string uid;
    // How this session signed in: "anonymous", "playgames" or "password".
    std::string provider;
    // Every sign-in method linked to the account.
    std::vector<std::string> providers;
    // True when this sign-in made the account.
    bool isNewUser = false;

    bool IsAnonymous() const { return providers.size() == 1 && providers.front() == "anonymous"; }
};

using AuthCallback = std::function<void(const Error& error, const User& user)>;

// Sign-in and the signed-in user. The session survives restarts (it is kept in
// the data folder), so CurrentUser() is known at start when someone signed in
// before; tokens are refreshed inside. Callbacks run on the client's callback
// thread, never inside the call.
class Auth {
public:
    explicit Auth(Connection& connection);

    // Keeps the current user when that user is anonymous (the same uid across
    // restarts); otherwise makes a new anonymous account.
    void SignInAnonymously(AuthCallback done);
    // Signs in with a Play Games server auth code (each code works once).
    void SignInWithPlayGames(std::string serverAuthCode, AuthCallback done);
    void SignInWithEmailAndPassword(std::string email, std::string password, AuthCallback done);
    // Links the signed-in account to the Play Games account of the code; the
    // uid stays. Refused ("credential_already_in_use") when that Play Games
    // account belongs to another user.
    void LinkWithPlayGames(std::string serverAuthCode, AuthCallback done);
    // Signed out at once, here and (in the background) at the backend.
    void SignOut();

    std::optional<User> CurrentUser() const;
    // Empty when nobody is signed in.
    std::string CurrentUid() const;

private:
    void SignIn(const char* target, const nlohmann::json& body, AuthCallback done);
    void SendSignIn(const char* target, const nlohmann::json& body, AuthCallback done);
    void ResumeOrSignInAnonymously(AuthCallback done);
    void Finish(AuthCallback done, Error error, User user);

    Connection& connection_;
};

} // namespace cloud
