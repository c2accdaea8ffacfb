#pragma once
#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "game/backend/firebase/FirebaseManagerBase.h"
#include "services/cloud/Auth.h"

namespace cloud {
class App;
}

// Signs the player in to the backend (anonymously, with a Play Games server auth code or
// the test e-mail account), links an account to Play Games, signs out, and remembers the
// way of signing in in the plain preference "SignedInType". The signed-in user is set on
// the main thread only, so the user id changes between frames.
class FirebaseAuthManager : public FirebaseManagerBase {
public:
    enum class eSignInType {
        Unknown = 0,
        SignedOut = 1,
        Anonymous = 2,
        Facebook = 3,
        GooglePlay = 4,
        Email = 5,
        GameCenter = 6,
    };

    // What a sign-in or link is made with.
    struct Credential {
        eSignInType provider = eSignInType::Unknown;
        std::string token;    // Play Games server auth code, Facebook access token, e-mail
        std::string password; // e-mail sign-in only
    };
    static Credential GooglePlayCredential(std::string serverAuthCode);
    static Credential EmailCredential(std::string email, std::string password);
    static Credential FacebookCredential(std::string accessToken);

    // Takes the client's sign-in object; nobody is signed in in this run afterwards.
    void Init() override;

    eSignInType SignedInType() const { return StoredSignedInType(); }
    // The stored way of signing in, readable without a started backend.
    static eSignInType StoredSignedInType();
    void SetSignedInType(eSignInType type);
    eSignInType GetSignedInType() const { return SignedInType(); }

    // Null when nobody signed in during this run.
    const std::optional<cloud::User>& User() const { return user; }
    // Empty when nobody is signed in.
    std::string UserUUID() const;
    // This backend keeps no display names: always empty.
    std::string GetUserDisplayName() const;
    bool IsSignInSuccess() const { return isSignInSuccess; }
    bool IsSignInProgressing() const { return isSignInProgressing->load(); }

    // Every sign-in and link ends in exactly one of its two callbacks on the main thread,
    // except when one is already out (or no credential is given): then nothing happens.
    void SignInAnonymouslyAsync(CallBack successCallBack, CallBack failedCallBack);
    void SignGooglePlayAsync(const std::string& tokenString, CallBack successCallBack,
                             CallBack failedCallBack);
    void SignInCredentialAsync(std::optional<Credential> credential, eSignInType type,
                               CallBack successCallBack, CallBack failedCallBack);
    void LinkGooglePlayAsync(const std::string& tokenString, CallBack successCallBack,
                             CallBack failedCallBack);
    // A link refused by the backend signs out and then reports success (see the .cpp).
    void LinkCredentialAsync(std::optional<Credential> credential, eSignInType type,
                             CallBack successCallBack, CallBack failedCallBack);
    // Play Games (when authenticated) and the backend; then Init and type SignedOut.
    void SignOut();

    // By the stored type: GameCenter, GooglePlay (with `credential`) or Anonymous; any
    // other type runs the failed callback at once and answers false.
    bool AutoSignIn(std::optional<Credential> credential, CallBack successCallBack,
                    CallBack failedCallBack);
    // There is no Game Center or Facebook provider on this platform: these fail at once.
    void SignGameCenterAsync(CallBack successCallBack, CallBack failedCallBack);
    void LinkGameCenterAsync(CallBack successCallBack, CallBack failedCallBack);
    void SignFacebookAsync(const std::string& tokenString, CallBack successCallBack,
                           CallBack failedCallBack);
    void LinkFacebookAsync(const std::string& tokenString, CallBack successCallBack,
                           CallBack failedCallBack);
    // The test account's e-mail address and password are settings; without them this fails
    // at once.
    void SignInTestEmailAndPasswordAsync(CallBack successCallBack, CallBack failedCallBack);

    // The outcomes; any thread (they only queue).
    void SignInSuccess(const cloud::User& signInUser, eSignInType signInType, CallBack callBack);
    void SignInCancled(const cloud::Error& exception, CallBack callBack);
    void SignInFaulted(const cloud::Error& exception, CallBack callBack);

private:
    // Safe on any thread: they only queue (the queue is drained by this manager alone).
    static void QueueSuccess(const std::shared_ptr<CallBackQueue>& queue,
                             FirebaseAuthManager* manager, const cloud::User& signInUser,
                             eSignInType signInType, CallBack callBack);
    static void QueueFailure(const std::shared_ptr<CallBackQueue>& queue,
                             const cloud::Error& exception, CallBack callBack);
    // The client's answer to a sign-in (or a successful link).
    cloud::AuthCallback Answer(eSignInType type, CallBack successCallBack, CallBack failedCallBack);
    // False (and the failed callback queued) when no request can be made.
    bool CanSend(const char* what, CallBack& failedCallBack);
    void FailWithoutProvider(eSignInType provider, CallBack failedCallBack);

    std::shared_ptr<cloud::App> app;
    cloud::Auth* auth = nullptr;
    std::optional<cloud::User> user;
    bool isSignInSuccess = false;
    // Cleared on the client's thread when the answer arrives.
    std::shared_ptr<std::atomic<bool>> isSignInProgressing =
        std::make_shared<std::atomic<bool>>(false);
};

const char* ToString(FirebaseAuthManager::eSignInType type);
