#pragma once
#include <nlohmann/json.hpp>

#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "game/backend/firebase/FirebaseManagerBase.h"
#include "services/cloud/Database.h"

namespace cloud {
class App;
}

// A location in one of the databases.
struct DBReference {
    cloud::Database* database = nullptr;
    std::string path;
    explicit operator bool() const { return database != nullptr; }
};

// A prepared query: the children of `path` in `dbType`, ordered and limited by `query`.
struct DBQuery {
    FBDBType dbType = FBDBType::Common;
    std::string path;
    cloud::Query query;
};

struct ValueChangedEventHandlerInfo {
    DBReference targetRef;
    cloud::ListenerId eventHandler = 0;
    std::string childPath;
};

enum class eChildChangedType { ChildAdded = 0, ChildChanged = 1, ChildRemoved = 2, ChildMoved = 3 };

struct ChildChangedEventHandlerInfo {
    eChildChangedType type = eChildChangedType::ChildAdded;
    cloud::ListenerId eventHandler = 0;
    std::string childPath;
};

// One read or write: it ends once, by its answer or by its time-out, whichever reaches the
// main thread first. `isEnd` is read on the client's threads to drop late answers early.
struct DBRequestResult {
    explicit DBRequestResult(CallBack failedCallback) : onTimeout(std::move(failedCallback)) {}
    std::atomic<bool> isEnd{false};
    CallBack onTimeout;
    engine::Coroutine timeout;
    bool answered = false; // main thread: the answer ended the request
};

// The game's door to the Common, User and Ranking databases: reads, multi-path updates and
// value listeners, every request with a time-out of VarList::timeoutSeconds of game time.
// Answers reach the caller on the main thread through the manager's queue.
class FirebaseDBManager : public FirebaseManagerBase {
public:
    using ExistsCallBack = std::function<void(bool exists)>;

    // (Re)takes the databases; empty existence cache; every listener is unregistered.
    void Init() override;

    // Null before Init.
    cloud::Database* GetDatabase(FBDBType dbType) const;
    // The root of the Common database.
    const DBReference& Reference() const { return reference; }

    // An empty path reads the Common root whatever `dbType` says. Value callback (with the
    // snapshot) then success callback, or the failed callback on failure or time-out.
    void LoadData(FBDBType dbType, const std::string& dataPathStr,
                  DataSnapShotValueCallBack dataSnapShotValueCallBack, CallBack successCallBack,
                  CallBack failedCallBack);
    // One multi-path update at the root of `dbType`: {path: value}, all or nothing.
    void SaveDataAtOnce(FBDBType dbType, const nlohmann::json& data, CallBack successCallBack,
                        CallBack faultedCallBack);

    // Under the Common root. The callback runs when an answer comes, whatever it says; a
    // time-out ends the request silently.
    void SaveData(const std::string& dataPathStr, const nlohmann::json& data, CallBack callBack);
    // Raw JSON text (empty removes) under the Common root.
    void SaveStringData(const std::string& dataPathStr, const std::string& data,
                        CallBack successCallBack, CallBack faultedCallBack);
    void RemoveData(const std::string& dataPathStr, CallBack callBack);
    void LoadDataQuery(const DBQuery& query, DataSnapShotValueCallBack dataSnapShotValueCallBack,
                       CallBack successCallBack, CallBack failedCallBack);
    // Reads `path` of the User database and hands over only whether it holds a value;
    // ConfirmExistsData also keeps the answer in the existence cache.
    void CheckExistsData(const std::string& path, ExistsCallBack resultCallBack,
                         CallBack successCallBack, CallBack failedCallback);
    void ConfirmExistsData(const std::string& dataPathStr, ExistsCallBack resultCallBack,
                           CallBack successCallBack, CallBack failedCallback);
    bool IsExistsData(const std::string& dataPathStr) const;
    void SetExistsData(const std::string& key, bool value);

    // One listener per tag: a tag already registered keeps its listener. With
    // `firstCallSkip` the first event is dropped. Each value: data callback, then success;
    // an error: failed callback, and the listener is forgotten so the tag can be used again.
    void AddValueChangedEventHandler(FBDBType dbType, const std::string& tag,
                                     const std::string& childPath, bool firstCallSkip,
                                     DataSnapShotValueCallBack dataCallBack,
                                     CallBack successCallBack, CallBack failedCallBack);
    void RemoveValueChangedEventHandler(const std::string& tag);
    void ResetValueChangedEventHandler();
    cloud::ValueListener TransToValueChangedEventHandler(DataSnapShotValueCallBack callback,
                                                         bool firstCallSkip,
                                                         CallBack successCallBack,
                                                         CallBack failedCallBack);
    bool HasValueChangedEventHandler(const std::string& tag) const {
        return valueChangedEventHandlerInfoDic.count(tag) != 0;
    }
    std::size_t ValueChangedEventHandlerCount() const {
        return valueChangedEventHandlerInfoDic.size();
    }

protected:
    void OnDestroy() override;

private:
    struct Outcome; // what a finished request queues, built on the client's thread

    std::shared_ptr<DBRequestResult> BeginRequest(CallBack failedCallback);
    engine::Routine CheckRequestTimeount(std::shared_ptr<DBRequestResult> request);
    // Queues the end step and then `callBacks`, unless the request has ended already.
    static void Finish(const std::shared_ptr<CallBackQueue>& queue,
                       const std::shared_ptr<DBRequestResult>& request,
                       engine::Ref<FirebaseDBManager> self, std::vector<CallBack> callBacks);
    void Read(cloud::Database* database, const std::string& path, bool recordExistence,
              const std::string& existenceKey, DataSnapShotValueCallBack valueCallBack,
              CallBack successCallBack, CallBack failedCallBack);
    void Write(cloud::Database* database, const std::string& path,
               const std::function<void(cloud::CompletionCallback)>& send, CallBack success,
               CallBack failed, CallBack onTimeout);
    void FailAtOnce(CallBack failedCallBack, const char* what);

    std::shared_ptr<cloud::App> app;
    std::map<FBDBType, cloud::Database*> databaseInstance;
    DBReference reference;
    std::map<std::string, bool> isExistsDataDic;
    std::map<std::string, ValueChangedEventHandlerInfo> valueChangedEventHandlerInfoDic;
    std::map<std::string, ChildChangedEventHandlerInfo> childChangedEventHandlerInfoDic;
};
