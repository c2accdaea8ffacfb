#include "game/backend/firebase/FirebaseAuthManager.h"

#include "engine/services/Preferences.h"
#include "engine/services/Services.h"
#include "game/backend/firebase/FirebaseCoreManager.h"
#include "game/backend/firebase/M_PlatformLoginManager.h"
#include "game/core/M_GameManager.h"
#include "services/cloud/App.h"

namespace {

constexpr const char* kSignedInTypeKey = "SignedInType";

const char* Flag(bool value) {
    return value ? "True" : "False";
}

// Queues the outcome of a sign-in or link; runs on the client's thread, so it reaches the
// manager only through what it queues (the queue is drained by the manager alone).
struct Outcome {
    std::shared_ptr<CallBackQueue> queue;
    FirebaseAuthManager* owner;

    void Success(const cloud::User& signedIn, FirebaseAuthManager::eSignInType type,
                 CallBack callBack) const {
        FirebaseAuthManager* manager = owner;
        queue->Add([manager, signedIn, type] { manager->SignInSuccess(signedIn, type, nullptr); });
        queue->Add(std::move(callBack));
    }
    void Failed(const cloud::Error& exception, CallBack callBack) const {
        Debug::Log(exception.ToString());
        queue->Add(std::move(callBack));
    }
};

} // namespace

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

FirebaseAuthManager::Credential FirebaseAuthManager::EmailCredential(std::string email,
                                                                     std::string password) {
    return Credential{eSignInType::Email, std::move(email), std::move(password)};
}

FirebaseAuthManager::Credential FirebaseAuthManager::FacebookCredential(std::string accessToken) {
    return Credential{eSignInType::Facebook, std::move(accessToken), {}};
}

void FirebaseAuthManager::Init() {
    FirebaseCoreManager* core = FirebaseCoreManager::Instance();
    if (core && core->App())
        app = core->App();
    auth = app ? &app->GetAuth() : nullptr;
    user.reset();
    isUseable = true;
    isSignInSuccess = false;
    isSignInProgressing->store(false);
}

FirebaseAuthManager::eSignInType FirebaseAuthManager::SignedInType() const {
    return static_cast<eSignInType>(engine::Preferences::GetInt(kSignedInTypeKey, 0));
}

void FirebaseAuthManager::SetSignedInType(eSignInType type) {
    engine::Preferences::SetInt(kSignedInTypeKey, static_cast<int>(type));
}

std::string FirebaseAuthManager::UserUUID() const {
    return user ? user->uid : std::string();
}

std::string FirebaseAuthManager::GetUserDisplayName() const {
    return {};
}

// ---- outcomes -------------------------------------------------------------------------

void FirebaseAuthManager::SignInSuccess(const cloud::User& signInUser, eSignInType signInType,
                                        CallBack callBack) {
    if (!callBack && engine::Driver::Current() && !engine::Driver::Current()->inFrame()) {
        // Not reached from a drain: queue like every other outcome.
    }
    FirebaseAuthManager* manager = this;
    mainThreadCallBackList->Add([manager, signInUser, signInType] {
        manager->user = signInUser;
        manager->isSignInSuccess = true;
        manager->SetSignedInType(signInType);
    });
    AddCallBack(std::move(callBack));
}

void FirebaseAuthManager::SignInCancled(const cloud::Error& exception, CallBack callBack) {
    Outcome{mainThreadCallBackList, this}.Failed(exception, std::move(callBack));
}

void FirebaseAuthManager::SignInFaulted(const cloud::Error& exception, CallBack callBack) {
    Outcome{mainThreadCallBackList, this}.Failed(exception, std::move(callBack));
}
