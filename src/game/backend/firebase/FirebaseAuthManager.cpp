/*
 * Turns sign-in and link calls into requests to the cloud client and brings the answers back to
 * the main thread. A request passes the in-progress check, a provider check where a credential is
 * used, and CanSend; then it raises the shared flag and hands the client an answer handler. The
 * handler lowers the flag on the client's thread and queues the rest, so user, isSignInSuccess and
 * the stored type change when the queue is drained. Until Init has found a client, auth is null
 * and requests end in their failed callback. The stored type outlives the run and steers
 * AutoSignIn at the next start.
 */
#include "game/backend/firebase/FirebaseAuthManager.h"

#include "engine/services/Preferences.h"
#include "engine/services/Services.h"
#include "game/backend/firebase/FirebaseCoreManager.h"
#include "game/backend/firebase/M_PlatformLoginManager.h"
#include "game/core/M_GameManager.h"
#include "services/cloud/App.h"

namespace {

// Key of a saved preference: under another name, existing installs would read back as Unknown.
constexpr const char* kSignedInTypeKey = "SignedInType";

const char* Flag(bool value) {
    return value ? "True" : "False";
}

} // namespace

// The switch has no default, so a compiler can warn when a new enumerator lacks a case. The return
// after it serves numbers outside the enum, which StoredSignedInType can produce because it casts
// without a check.
const char* ToString(FirebaseAuthManager::eSignInType type) {
    using T = FirebaseAuthManager::eSignInType;
    switch (type) {
    case T::Unknown:
        return "Unknown";
    case T::SignedOut:
        return "SignedOut";
    case T::Anonymous:
        return "Anonymous";
    case T::Facebook:
        return "Facebook";
    case T::GooglePlay:
        return "GooglePlay";
    case T::Email:
        return "Email";
    case T::GameCenter:
        return "GameCenter";
    }
    return "Unknown";
}

FirebaseAuthManager::Credential FirebaseAuthManager::GooglePlayCredential(std::string code) {
    return Credential{eSignInType::GooglePlay, std::move(code), {}};
}

// The e-mail address travels in the token field; SignInCredentialAsync passes token and password
// on in that order.
FirebaseAuthManager::Credential FirebaseAuthManager::EmailCredential(std::string email,
                                                                     std::string password) {
    return Credential{eSignInType::Email, std::move(email), std::move(password)};
}

FirebaseAuthManager::Credential FirebaseAuthManager::FacebookCredential(std::string accessToken) {
    return Credential{eSignInType::Facebook, std::move(accessToken), {}};
}

// Also run by SignOut, so it has to bring back the state of a run in which nobody has signed in.
// If the core has no client, the app taken earlier is kept and auth is fetched from it again. The
// stored type is left alone, since AutoSignIn needs it after a restart.
void FirebaseAuthManager::Init() {
    FirebaseCoreManager* core = FirebaseCoreManager::Instance();
    if (core && core->App())
        app = core->App();
    // auth is a plain pointer into the client; the shared app beside it keeps that client alive
    // even after the core is configured with another one.
    auth = app ? &app->GetAuth() : nullptr;
    user.reset();
    isUseable = true;
    isSignInSuccess = false;
    isSignInProgressing->store(false);
}

// A missing preference reads as 0, which is Unknown. The enum's numbers are what is saved, so
// renumbering them would change the meaning of existing saves: a stored 4 has to stay GooglePlay.
FirebaseAuthManager::eSignInType FirebaseAuthManager::StoredSignedInType() {
    return static_cast<eSignInType>(engine::Preferences::GetInt(kSignedInTypeKey, 0));
}

void FirebaseAuthManager::SetSignedInType(eSignInType type) {
    engine::Preferences::SetInt(kSignedInTypeKey, static_cast<int>(type));
}

// Stays empty after a successful answer until the queued step has set user. The core's uid reader
// for VarList calls this, so user paths depend on it.
std::string FirebaseAuthManager::UserUUID() const {
    return user ? user->uid : std::string();
}

std::string FirebaseAuthManager::GetUserDisplayName() const {
    return {};
}

// ---- outcomes -------------------------------------------------------------------------

void FirebaseAuthManager::QueueSuccess(const std::shared_ptr<CallBackQueue>& queue,
                                       FirebaseAuthManager* manager, const cloud::User& signInUser,
                                       eSignInType signInType, CallBack callBack) {
    // Two steps in this order: the first sets user, flag and stored type, so the callback in the
    // second already sees the new user. Nothing of the manager is touched before the drain, which
    // is why the client's thread may call this.
    queue->Add([manager, signInUser, signInType] {
        manager->user = signInUser;
        manager->isSignInSuccess = true;
        manager->SetSignedInType(signInType);
    });
    queue->Add(std::move(callBack));
}

void FirebaseAuthManager::QueueFailure(const std::shared_ptr<CallBackQueue>& queue,
                                       const cloud::Error& exception, CallBack callBack) {
    // The log line is written at once on the calling thread; only the callback waits for the
    // drain. User and stored type stay as they were.
    Debug::Log(exception.ToString());
    queue->Add(std::move(callBack));
}

// Queues the outcome without touching isSignInProgressing; that flag is lowered by the handlers
// given to the client and by Init.
void FirebaseAuthManager::SignInSuccess(const cloud::User& signInUser, eSignInType signInType,
                                        CallBack callBack) {
    QueueSuccess(mainThreadCallBackList, this, signInUser, signInType, std::move(callBack));
}

void FirebaseAuthManager::SignInCancled(const cloud::Error& exception, CallBack callBack) {
    QueueFailure(mainThreadCallBackList, exception, std::move(callBack));
}

void FirebaseAuthManager::SignInFaulted(const cloud::Error& exception, CallBack callBack) {
    QueueFailure(mainThreadCallBackList, exception, std::move(callBack));
}

cloud::AuthCallback FirebaseAuthManager::Answer(eSignInType type, CallBack successCallBack,
                                                CallBack failedCallBack) {
    // Queue and flag are captured as shared pointers, so the client's thread uses them without
    // reading the manager's members. The manager pointer itself is only passed on to the queued
    // step.
    return [queue = mainThreadCallBackList, progressing = isSignInProgressing, manager = this, type,
            successCallBack = std::move(successCallBack),
            failedCallBack = std::move(failedCallBack)](const cloud::Error& error,
                                                        const cloud::User& signedIn) {
        // Lowered before the outcome is queued, so until the next drain IsSignInProgressing can be
        // false while User() still holds the old value.
        progressing->store(false);
        if (error)
            QueueFailure(queue, error, failedCallBack);
        else
            QueueSuccess(queue, manager, signedIn, type, successCallBack);
    };
}

// The callback comes by reference because it is moved from only when the answer is false; on true
// the caller still owns it and passes it to the request's handler.
bool FirebaseAuthManager::CanSend(const char* what, CallBack& failedCallBack) {
    if (auth)
        return true;
    Debug::LogWarning(std::string(what) + ": the sign-in service is not initialised.");
    AddCallBack(std::move(failedCallBack));
    return false;
}

// The callback is queued, so it runs in a later drain and not inside the caller's own call. The
// in-progress flag is not raised, as no answer would come to lower it.
void FirebaseAuthManager::FailWithoutProvider(eSignInType provider, CallBack failedCallBack) {
    Debug::Log(std::string("Signing in with ") + ToString(provider) +
               " is not available on this platform.");
    AddCallBack(std::move(failedCallBack));
}

// ---- sign-in --------------------------------------------------------------------------

void FirebaseAuthManager::SignInAnonymouslyAsync(CallBack successCallBack,
                                                 CallBack failedCallBack) {
    if (isSignInProgressing->load())
        return;
    if (!CanSend("Anonymous sign-in", failedCallBack))
        return;
    // Raised before the request goes out: an answer that came first would lower the flag too
    // early, and raising it afterwards would block later sign-ins.
    isSignInProgressing->store(true);
    auth->SignInAnonymously(
        Answer(eSignInType::Anonymous, std::move(successCallBack), std::move(failedCallBack)));
}

void FirebaseAuthManager::SignGooglePlayAsync(const std::string& tokenString,
                                              CallBack successCallBack, CallBack failedCallBack) {
    SignInCredentialAsync(GooglePlayCredential(tokenString), eSignInType::GooglePlay,
                          std::move(successCallBack), std::move(failedCallBack));
}

// credential->provider picks the request, while type is only what gets stored on success. Callers
// pass matching values; a mismatch would make the next AutoSignIn take another way than the one
// that worked.
void FirebaseAuthManager::SignInCredentialAsync(std::optional<Credential> credential,
                                                eSignInType type, CallBack successCallBack,
                                                CallBack failedCallBack) {
    if (isSignInProgressing->load() || !credential)
        return;
    switch (credential->provider) {
    case eSignInType::GooglePlay:
    case eSignInType::Email:
        break;
    // Facebook ends here, as do the other types without a request of their own. The check comes
    // before CanSend, so they are reported as unavailable even when auth is null.
    default:
        FailWithoutProvider(credential->provider, std::move(failedCallBack));
        return;
    }
    if (!CanSend("Sign-in", failedCallBack))
        return;
    isSignInProgressing->store(true);
    auto answer = Answer(type, std::move(successCallBack), std::move(failedCallBack));
    if (credential->provider == eSignInType::GooglePlay)
        auth->SignInWithPlayGames(credential->token, std::move(answer));
    else
        auth->SignInWithEmailAndPassword(credential->token, credential->password,
                                         std::move(answer));
}

void FirebaseAuthManager::LinkGooglePlayAsync(const std::string& tokenString,
                                              CallBack successCallBack, CallBack failedCallBack) {
    LinkCredentialAsync(GooglePlayCredential(tokenString), eSignInType::GooglePlay,
                        std::move(successCallBack), std::move(failedCallBack));
}

// Follows the steps of SignInCredentialAsync, but GooglePlay is the only provider accepted; an
// e-mail credential is refused here although it can sign in.
void FirebaseAuthManager::LinkCredentialAsync(std::optional<Credential> credential,
                                              eSignInType type, CallBack successCallBack,
                                              CallBack failedCallBack) {
    if (isSignInProgressing->load() || !credential)
        return;
    if (credential->provider != eSignInType::GooglePlay) {
        FailWithoutProvider(credential->provider, std::move(failedCallBack));
        return;
    }
    if (!CanSend("Link", failedCallBack))
        return;
    isSignInProgressing->store(true);
    // Answer is not used because a refused link does not end in the failed callback: it signs out
    // and goes on through the success callback.
    auth->LinkWithPlayGames(
        credential->token, [queue = mainThreadCallBackList, progressing = isSignInProgressing,
                            manager = this, type, successCallBack = std::move(successCallBack),
                            failedCallBack = std::move(failedCallBack)](const cloud::Error& error,
                                                                        const cloud::User& linked) {
            bool faulted = static_cast<bool>(error);
            // Canceled and completed are fixed texts; the client's answer only tells an error from
            // a success.
            Debug::Log(std::string("task.IsCanceled:") + Flag(false) + " task.IsFaulted-" +
                       Flag(faulted) + " task.IsCompleted" + Flag(true));
            progressing->store(false);
            if (!faulted) {
                QueueSuccess(queue, manager, linked, type, successCallBack);
                return;
            }
            // The Play Games account belongs to another backend account (or the link was
            // refused otherwise): sign out, and let the caller restart the login, which
            // signs in with the stored type and so lands on that account.
            Debug::Log(error.ToString());
            // One step keeps the order: when successCallBack runs, user is already empty and the
            // stored type is SignedOut, and isLinkingNow is still as it was. SignOut also has to
            // wait for the main thread, because it resets members read there.
            queue->Add([manager, successCallBack] {
                manager->SignOut();
                if (successCallBack)
                    successCallBack();
                if (M_GameManager* game = M_GameManager::Instance())
                    game->isLinkingNow = false;
            });
        });
}

void FirebaseAuthManager::SignOut() {
    if (M_PlatformLoginManager* platform = M_PlatformLoginManager::Instance())
        platform->SignOutPlatform();
    // Has to come before Init, which may replace auth with the sign-in object of a newly
    // configured client and leave the old session signed in.
    if (auth)
        auth->SignOut();
    Init();
    SetSignedInType(eSignInType::SignedOut);
}

// True means that a way of signing in was chosen, not that a request was sent: with GooglePlay
// stored and no credential, neither callback runs.
bool FirebaseAuthManager::AutoSignIn(std::optional<Credential> credential, CallBack successCallBack,
                                     CallBack failedCallBack) {
    switch (SignedInType()) {
    case eSignInType::GameCenter:
        SignGameCenterAsync(std::move(successCallBack), std::move(failedCallBack));
        return true;
    case eSignInType::GooglePlay:
        SignInCredentialAsync(std::move(credential), eSignInType::GooglePlay,
                              std::move(successCallBack), std::move(failedCallBack));
        return true;
    case eSignInType::Anonymous:
        SignInAnonymouslyAsync(std::move(successCallBack), std::move(failedCallBack));
        return true;
    // Covers Unknown, SignedOut, Facebook and Email. A first start reads 0, so failedCallBack runs
    // inside this call, before false is returned, and not through the queue.
    default:
        if (failedCallBack)
            failedCallBack();
        return false;
    }
}

// Queues only the failed callback; successCallBack is not used.
void FirebaseAuthManager::SignGameCenterAsync(CallBack successCallBack, CallBack failedCallBack) {
    if (isSignInProgressing->load())
        return;
    FailWithoutProvider(eSignInType::GameCenter, std::move(failedCallBack));
}

void FirebaseAuthManager::LinkGameCenterAsync(CallBack successCallBack, CallBack failedCallBack) {
    if (isSignInProgressing->load())
        return;
    FailWithoutProvider(eSignInType::GameCenter, std::move(failedCallBack));
}

// Takes the common path, where the provider check turns Facebook away, so the token is not sent.
void FirebaseAuthManager::SignFacebookAsync(const std::string& tokenString,
                                            CallBack successCallBack, CallBack failedCallBack) {
    SignInCredentialAsync(FacebookCredential(tokenString), eSignInType::Facebook,
                          std::move(successCallBack), std::move(failedCallBack));
}

void FirebaseAuthManager::LinkFacebookAsync(const std::string& tokenString,
                                            CallBack successCallBack, CallBack failedCallBack) {
    LinkCredentialAsync(FacebookCredential(tokenString), eSignInType::Facebook,
                        std::move(successCallBack), std::move(failedCallBack));
}

void FirebaseAuthManager::SignInTestEmailAndPasswordAsync(CallBack successCallBack,
                                                          CallBack failedCallBack) {
    // Tested here as well as in SignInCredentialAsync; otherwise a missing test account would
    // queue the failed callback while another sign-in is still out.
    if (isSignInProgressing->load())
        return;
    const engine::Settings& settings = engine::Services::settings();
    std::string email = settings.TestAccountEmail();
    std::string password = settings.TestAccountPassword();
    if (email.empty() || password.empty()) {
        Debug::LogWarning("No test account is set (testAccount.email, testAccount.password).");
        AddCallBack(std::move(failedCallBack));
        return;
    }
    SignInCredentialAsync(EmailCredential(std::move(email), std::move(password)),
                          eSignInType::Email, std::move(successCallBack),
                          std::move(failedCallBack));
}
