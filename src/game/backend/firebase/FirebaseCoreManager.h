#pragma once
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "game/backend/firebase/CallBackQueue.h"
#include "game/backend/firebase/FBDBType.h"
#include "game/core/L_Singletone.h"
#include "services/cloud/App.h"

class FirebaseAuthManager;
class FirebaseDBManager;
class FirebaseFunctionManager;

// Starts the backend client, owns the three service managers and drains their callback
// queues once per frame in late update: its own slot, then sign-in, database, functions.
class FirebaseCoreManager : public L_Singletone<FirebaseCoreManager> {
public:
    // Set in the scene; when left empty, Init takes the managers on this object.
    engine::Ref<FirebaseAuthManager> authManager;
    engine::Ref<FirebaseDBManager> dbManager;
    engine::Ref<FirebaseFunctionManager> functionManager;

    // Where the backend is (e.g. "http://127.0.0.1:8080") and the folder that keeps the
    // signed-in session. Makes the client; the managers take it at their next Init.
    void Configure(const std::string& baseUrl, const std::filesystem::path& dataFolder);
    void Configure(cloud::Config config);

    // Starts the client for sign-in, databases and functions; exactly one of the two
    // callbacks later runs on the main thread.
    void Init(CallBack successCallBack, CallBack failedCallBack);
    // The same, re-initialising only the database manager (the signed-in user stays).
    void InitDB(CallBack successCallBack, CallBack failedCallBack);

    // The outcomes of a start, on the main thread. Each adds its callback to the core's slot.
    void InitFirebase(CallBack successCallBack);
    void InitFirebaseDB(CallBack successCallBack);
    void InitFailed(cloud::DependencyStatus dependencyStatus, CallBack failedCallBack);

    // Adds to the core's own slot (any thread; null ignored).
    void AddCallBack(CallBack callBack);
    // The per-frame drain (late update).
    void RunManagersMainThreadCallBack();
    // Drains only the core's own slot.
    void RunMainThreadCallBack();

    // Null before Configure.
    const std::shared_ptr<cloud::App>& App() const { return app; }
    bool IsUseable() const { return isUseable; }
    FirebaseAuthManager* AuthManager() const;
    FirebaseDBManager* DBManager() const;
    FirebaseFunctionManager* FunctionManager() const;

    std::size_t PendingCallBackCount() const { return mainThreadCallBack->Pending(); }

protected:
    // The tuning table's user paths read the signed-in user through this manager.
    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    void Start(bool databaseOnly, CallBack successCallBack, CallBack failedCallBack);
    void FindManagers();
    void StartManagers(bool databaseOnly);
    void ReportFailed(cloud::DependencyStatus dependencyStatus);

    std::shared_ptr<cloud::App> app;
    bool isUseable = false;
    std::shared_ptr<CallBackQueue> mainThreadCallBack = std::make_shared<CallBackQueue>();
};
