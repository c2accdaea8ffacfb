/*
 * Makes the cloud client, starts the service managers on it and drains their callbacks every
 * frame. Configure only creates the client; Init or InitDB then asks it for its dependencies, and
 * the answer, coming on the client's thread, is queued in the core's slot. LateUpdate runs that
 * slot, which starts the managers and reports, and then drains the managers' own queues. Configure
 * therefore has to come before Init, and no outcome is delivered while LateUpdate does not run.
 */
#include "game/backend/firebase/FirebaseCoreManager.h"

#include "game/backend/firebase/FirebaseAuthManager.h"
#include "game/backend/firebase/FirebaseDBManager.h"
#include "game/backend/firebase/FirebaseFunctionManager.h"
#include "game/core/VarList.h"

void FirebaseCoreManager::Configure(const std::string& baseUrl,
                                    const std::filesystem::path& dataFolder) {
    cloud::Config config;
    config.baseUrl = baseUrl;
    config.dataFolder = dataFolder;
    Configure(std::move(config));
}

// An empty address drops the client, and the next start then fails as Unreachable. Managers
// already started hold their own shared pointer and stay on the old client until their next Init.
void FirebaseCoreManager::Configure(cloud::Config config) {
    if (config.baseUrl.empty()) {
        app.reset();
        return;
    }
    app = std::make_shared<cloud::App>(std::move(config));
}

FirebaseAuthManager* FirebaseCoreManager::AuthManager() const {
    return authManager.get();
}

FirebaseDBManager* FirebaseCoreManager::DBManager() const {
    return dbManager.get();
}

FirebaseFunctionManager* FirebaseCoreManager::FunctionManager() const {
    return functionManager.get();
}

void FirebaseCoreManager::Init(CallBack successCallBack, CallBack failedCallBack) {
    Start(false, std::move(successCallBack), std::move(failedCallBack));
}

void FirebaseCoreManager::InitDB(CallBack successCallBack, CallBack failedCallBack) {
    Start(true, std::move(successCallBack), std::move(failedCallBack));
}

void FirebaseCoreManager::Start(bool databaseOnly, CallBack successCallBack,
                                CallBack failedCallBack) {
    if (!app) {
        Debug::LogError("No backend address is set.");
        // No client thread is involved here, so the failure is reported directly; the callback
        // still waits in the slot and does not run inside Init.
        InitFailed(cloud::DependencyStatus::Unreachable, std::move(failedCallBack));
        return;
    }
    // The answer comes on the client's thread; the managers are started on the main thread,
    // in the same queued step that then reports success, so no request can slip in between.
    std::shared_ptr<CallBackQueue> slot = mainThreadCallBack;
    // slot is a shared copy, so the client's thread adds to the queue without reading this
    // object's members.
    app->CheckDependencies(
        [this, slot, databaseOnly, successCallBack = std::move(successCallBack),
         failedCallBack = std::move(failedCallBack)](cloud::DependencyStatus status) {
            if (status == cloud::DependencyStatus::Available) {
                slot->Add([this, databaseOnly, successCallBack] {
                    StartManagers(databaseOnly);
                    if (successCallBack)
                        successCallBack();
                });
            } else {
                // ReportFailed writes isUseable, a plain bool read on the main thread, so it is
                // queued along with the callback.
                slot->Add([this, status, failedCallBack] {
                    ReportFailed(status);
                    if (failedCallBack)
                        failedCallBack();
                });
            }
        });
}

// Unlike the success path of Start, the managers start inside this call while the callback waits
// for the next drain.
void FirebaseCoreManager::InitFirebase(CallBack successCallBack) {
    StartManagers(false);
    AddCallBack(std::move(successCallBack));
}

void FirebaseCoreManager::InitFirebaseDB(CallBack successCallBack) {
    StartManagers(true);
    AddCallBack(std::move(successCallBack));
}

void FirebaseCoreManager::InitFailed(cloud::DependencyStatus dependencyStatus,
                                     CallBack failedCallBack) {
    ReportFailed(dependencyStatus);
    AddCallBack(std::move(failedCallBack));
}

// Only marks the core as not usable; managers started earlier are not stopped.
void FirebaseCoreManager::ReportFailed(cloud::DependencyStatus dependencyStatus) {
    Debug::LogError(std::string("Could not resolve all Firebase dependencies: ") +
                    cloud::ToString(dependencyStatus));
    isUseable = false;
}

// Fills only empty references, so managers set in the scene win. It runs again at each drain,
// which picks up a manager added to this object later.
void FirebaseCoreManager::FindManagers() {
    if (!authManager)
        authManager = GetComponent<FirebaseAuthManager>();
    if (!dbManager)
        dbManager = GetComponent<FirebaseDBManager>();
    if (!functionManager)
        functionManager = GetComponent<FirebaseFunctionManager>();
}

// databaseOnly has to skip the sign-in manager, because its Init clears the signed-in user.
void FirebaseCoreManager::StartManagers(bool databaseOnly) {
    isUseable = true;
    FindManagers();
    if (!databaseOnly && authManager)
        authManager->Init();
    if (dbManager)
        dbManager->Init();
    if (!databaseOnly && functionManager)
        functionManager->Init();
}

void FirebaseCoreManager::AddCallBack(CallBack callBack) {
    mainThreadCallBack->Add(std::move(callBack));
}

void FirebaseCoreManager::RunMainThreadCallBack() {
    mainThreadCallBack->RunAll();
}

void FirebaseCoreManager::RunManagersMainThreadCallBack() {
    // Comes first so that a start waiting in the slot initialises the managers before their queues
    // are drained. A callback that a start's success step adds to a manager's queue thus still
    // runs in this frame.
    RunMainThreadCallBack();
    FindManagers();
    if (authManager)
        authManager->RunMainThreadCallBack();
    if (dbManager)
        dbManager->RunMainThreadCallBack();
    if (functionManager)
        functionManager->RunMainThreadCallBack();
}

void FirebaseCoreManager::Awake() {
    if (!AwakeSingleton())
        return;
    // Looks the core up on each read instead of capturing this, and gives an empty id when there
    // is no core or no sign-in manager.
    VarList::SetUidReader([] {
        FirebaseCoreManager* core = Instance();
        FirebaseAuthManager* auth = core ? core->AuthManager() : nullptr;
        return auth ? auth->UserUUID() : std::string();
    });
}

void FirebaseCoreManager::OnDestroy() {
    // Only the current instance takes the reader away; a surplus core being destroyed must not cut
    // off the one in use.
    if (Instance() == this)
        VarList::SetUidReader(nullptr);
}

void FirebaseCoreManager::LateUpdate() {
    RunManagersMainThreadCallBack();
}
