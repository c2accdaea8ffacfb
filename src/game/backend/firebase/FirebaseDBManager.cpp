/*
 * Reads, writes and listens on the cloud databases and delivers the results through the
 * main-thread queue. Reads and writes share one path: BeginRequest starts a time-out, the client's
 * answer goes to Finish, and whichever of the two first sets isEnd decides which callbacks run.
 * Listeners have no time-out; they are kept by tag until they are removed, refused or reset.
 * Successful loads and saves also note in isExistsDataDic whether a path holds data, which
 * IsExistsData answers without a request. Init has to run first, since it takes the databases from
 * the core's client.
 */
#include "game/backend/firebase/FirebaseDBManager.h"

#include "game/backend/firebase/FirebaseCoreManager.h"
#include "game/core/VarList.h"
#include "services/cloud/App.h"
#include "services/cloud/DataPath.h"

namespace {

// Called when the answer arrives, before Finish, so a failure is logged even if the request has
// already timed out.
void LogFailure(const char* what, const std::string& path, const cloud::Error& error) {
    Debug::LogWarning(std::string(what) + " \"" + path + "\" failed: " + error.ToString());
}

} // namespace

void FirebaseDBManager::Init() {
    // Unregister with the databases that registered them, before they may be replaced.
    ResetValueChangedEventHandler();
    childChangedEventHandlerInfoDic.clear();
    // What was known about existing paths is forgotten, so IsExistsData answers false until a path
    // is loaded, saved or set again.
    isExistsDataDic.clear();
    databaseInstance.clear();
    reference = DBReference{};
    FirebaseCoreManager* core = FirebaseCoreManager::Instance();
    app = core ? core->App() : nullptr;
    // Without a client the map and reference stay empty; GetDatabase then gives null and requests
    // end in FailAtOnce.
    if (!app)
        return;
    for (FBDBType type : {FBDBType::Common, FBDBType::User, FBDBType::Ranking})
        databaseInstance[type] = &app->GetDatabase(FBDBTypeName(type));
    // The root of Common is the default place: the save methods without a type and loads with an
    // empty path use it.
    reference = DBReference{databaseInstance[FBDBType::Common], ""};
}

void FirebaseDBManager::OnDestroy() {
    ResetValueChangedEventHandler();
}

// Uses find, as operator[] would add a null entry for an unknown type and cannot be used in a
// const method.
cloud::Database* FirebaseDBManager::GetDatabase(FBDBType dbType) const {
    auto it = databaseInstance.find(dbType);
    return it == databaseInstance.end() ? nullptr : it->second;
}

// ---- requests -------------------------------------------------------------------------

std::shared_ptr<DBRequestResult> FirebaseDBManager::BeginRequest(CallBack failedCallback) {
    // Callers do this before they send, so request->timeout is already set when even the quickest
    // answer reaches its end step.
    auto request = std::make_shared<DBRequestResult>(std::move(failedCallback));
    request->timeout = StartCoroutine(CheckRequestTimeount(request));
    return request;
}

// exchange returns the earlier value: true means the answer has already won and nothing is left to
// do. Otherwise this call closes the request and runs onTimeout directly, without the queue; a
// null onTimeout leaves just the warning.
engine::Routine FirebaseDBManager::CheckRequestTimeount(std::shared_ptr<DBRequestResult> request) {
    co_await engine::WaitForSeconds{VarList::timeoutSeconds};
    if (request->isEnd.exchange(true))
        co_return;
    Debug::LogWarning("A database request timed out.");
    if (request->onTimeout)
        request->onTimeout();
}

void FirebaseDBManager::Finish(const std::shared_ptr<CallBackQueue>& queue,
                               const std::shared_ptr<DBRequestResult>& request,
                               engine::Ref<FirebaseDBManager> self,
                               std::vector<CallBack> callBacks) {
    // An early way out on the client's thread that only reads isEnd. It does not claim the
    // request, since the time-out may still win before the queue is drained.
    if (request->isEnd.load()) {
        Debug::Log("A database answer came after its time-out and was dropped.");
        return;
    }
    // The end step decides, on the main thread, whether the answer or the time-out won.
    std::vector<CallBack> steps;
    // Say the limit is 10 seconds, the answer arrives at 9.9 and the drain comes after the
    // time-out has fired: exchange gives true, answered stays false and the steps behind this one
    // do nothing. If the answer wins, answered lets them run and the waiting coroutine is stopped.
    steps.push_back([request, self] {
        if (request->isEnd.exchange(true))
            return;
        request->answered = true;
        if (FirebaseDBManager* manager = self.get())
            manager->StopCoroutine(request->timeout);
    });
    for (auto& callBack : callBacks) {
        // Null callbacks are left out here because the wrapped step calls its callback without a
        // further test.
        if (!callBack)
            continue;
        steps.push_back([request, callBack = std::move(callBack)] {
            if (request->answered)
                callBack();
        });
    }
    // The end step has to stay in front, as the others depend on the answered mark it sets.
    queue->AddAll(std::move(steps));
}

// No request is begun, so there is no time-out to stop; the callback still comes through the queue
// and not inside the caller's call.
void FirebaseDBManager::FailAtOnce(CallBack failedCallBack, const char* what) {
    Debug::LogWarning(std::string(what) + ": the database is not initialised.");
    AddCallBack(std::move(failedCallBack));
}

void FirebaseDBManager::Read(cloud::Database* database, const std::string& path,
                             bool recordExistence, const std::string& existenceKey,
                             DataSnapShotValueCallBack valueCallBack, CallBack successCallBack,
                             CallBack failedCallBack) {
    if (!database) {
        FailAtOnce(std::move(failedCallBack), "Read");
        return;
    }
    // failedCallBack is copied, not moved: it serves as the time-out callback here and again for
    // an error answer below. The isEnd contest lets only one of the two run.
    auto request = BeginRequest(failedCallBack);
    database->GetValue(
        path, [queue = mainThreadCallBackList, request, self = engine::Ref<FirebaseDBManager>(this),
               path, recordExistence, existenceKey, valueCallBack, successCallBack,
               failedCallBack](const cloud::Error& error, const cloud::DataSnapshot& snapshot) {
            std::vector<CallBack> callBacks;
            if (error) {
                LogFailure("Reading", path, error);
                callBacks.push_back(failedCallBack);
            } else {
                // Recorded ahead of the value and success callbacks, so both can already ask
                // IsExistsData. After an error or a time-out the earlier entry stays.
                if (recordExistence) {
                    callBacks.push_back([self, existenceKey, exists = snapshot.Exists()] {
                        if (FirebaseDBManager* manager = self.get())
                            manager->isExistsDataDic[existenceKey] = exists;
                    });
                }
                // The snapshot is captured by value because the step runs later, when the
                // reference given to this handler may be gone.
                if (valueCallBack)
                    callBacks.push_back([valueCallBack, snapshot] { valueCallBack(snapshot); });
                callBacks.push_back(successCallBack);
            }
            Finish(queue, request, self, std::move(callBacks));
        });
}

// Success, failure and time-out are separate callbacks because some callers leave the time-out
// null. path serves only the log here; send carries the real target.
void FirebaseDBManager::Write(cloud::Database* database, const std::string& path,
                              const std::function<void(cloud::CompletionCallback)>& send,
                              CallBack success, CallBack failed, CallBack onTimeout) {
    if (!database) {
        FailAtOnce(std::move(failed), "Write");
        return;
    }
    // Begun before send is called, so the time-out also covers the sending itself.
    auto request = BeginRequest(std::move(onTimeout));
    send([queue = mainThreadCallBackList, request, self = engine::Ref<FirebaseDBManager>(this),
          path, success, failed](const cloud::Error& error) {
        if (error)
            LogFailure("Writing", path, error);
        Finish(queue, request, self, {error ? failed : success});
    });
}

void FirebaseDBManager::LoadData(FBDBType dbType, const std::string& dataPathStr,
                                 DataSnapShotValueCallBack dataSnapShotValueCallBack,
                                 CallBack successCallBack, CallBack failedCallBack) {
    // An empty path goes to the root of Common whatever dbType says: LoadData(User, "") does not
    // read the User database.
    cloud::Database* database = dataPathStr.empty() ? reference.database : GetDatabase(dbType);
    Read(database, dataPathStr, true, dataPathStr, std::move(dataSnapShotValueCallBack),
         std::move(successCallBack), std::move(failedCallBack));
}

void FirebaseDBManager::SaveDataAtOnce(FBDBType dbType, const nlohmann::json& data,
                                       CallBack successCallBack, CallBack faultedCallBack) {
    // Refused before a request is begun: an array, a number or null has no keys to use as paths.
    if (!data.is_object()) {
        Debug::LogWarning("A multi-path update needs an object of paths.");
        AddCallBack(std::move(faultedCallBack));
        return;
    }
    cloud::Database* database = GetDatabase(dbType);
    // The update has no single path, so a fixed label stands in for it in failure logs.
    Write(
        database, "(multi-path update)",
        [database, data](cloud::CompletionCallback done) {
            database->UpdateChildren(data, std::move(done));
        },
        std::move(successCallBack), faultedCallBack, faultedCallBack);
}

void FirebaseDBManager::SaveData(const std::string& dataPathStr, const nlohmann::json& data,
                                 CallBack callBack) {
    cloud::Database* database = reference.database;
    // callBack runs after success and failure alike and is not told which. The time-out callback
    // is null, so a timed-out save ends with a log line only.
    Write(
        database, dataPathStr,
        [database, dataPathStr, data](cloud::CompletionCallback done) {
            database->SetValue(dataPathStr, data, std::move(done));
        },
        callBack, callBack, nullptr);
}

void FirebaseDBManager::SaveStringData(const std::string& dataPathStr, const std::string& data,
                                       CallBack successCallBack, CallBack faultedCallBack) {
    nlohmann::json value; // empty text removes
    if (!data.empty()) {
        // The last argument turns parse exceptions off, and bad text gives a discarded value
        // instead: "{" is refused here, while "5" is saved as the number 5.
        value = nlohmann::json::parse(data, nullptr, false);
        if (value.is_discarded()) {
            Debug::LogWarning("SaveStringData: the text is not JSON.");
            AddCallBack(std::move(faultedCallBack));
            return;
        }
    }
    cloud::Database* database = reference.database;
    engine::Ref<FirebaseDBManager> self(this);
    // Notes the new state before successCallBack, which can then rely on IsExistsData: non-empty
    // text records true, empty text false. A failed or timed-out save does not come here and
    // leaves the entry as it was.
    CallBack success = [self, dataPathStr, exists = !data.empty(), successCallBack] {
        if (FirebaseDBManager* manager = self.get())
            manager->isExistsDataDic[dataPathStr] = exists;
        if (successCallBack)
            successCallBack();
    };
    Write(
        database, dataPathStr,
        [database, dataPathStr, value](cloud::CompletionCallback done) {
            database->SetValue(dataPathStr, value, std::move(done));
        },
        std::move(success), faultedCallBack, faultedCallBack);
}

void FirebaseDBManager::RemoveData(const std::string& dataPathStr, CallBack callBack) {
    cloud::Database* database = reference.database;
    engine::Ref<FirebaseDBManager> self(this);
    // The entry is set to false before callBack runs, so callBack already finds the path absent in
    // IsExistsData.
    CallBack ended = [self, dataPathStr, callBack] {
        if (FirebaseDBManager* manager = self.get())
            manager->isExistsDataDic[dataPathStr] = false;
        if (callBack)
            callBack();
    };
    Write(
        database, dataPathStr,
        [database, dataPathStr](cloud::CompletionCallback done) {
            database->RemoveValue(dataPathStr, std::move(done));
        },
        ended, ended, nullptr);
}

// Works like Read, with two differences: the result is not noted in isExistsDataDic, and an empty
// path is not redirected to Common.
void FirebaseDBManager::LoadDataQuery(const DBQuery& query,
                                      DataSnapShotValueCallBack dataSnapShotValueCallBack,
                                      CallBack successCallBack, CallBack failedCallBack) {
    cloud::Database* database = GetDatabase(query.dbType);
    if (!database) {
        FailAtOnce(std::move(failedCallBack), "Query");
        return;
    }
    auto request = BeginRequest(failedCallBack);
    database->GetQuery(
        query.path, query.query,
        [queue = mainThreadCallBackList, request, self = engine::Ref<FirebaseDBManager>(this),
         path = query.path, valueCallBack = std::move(dataSnapShotValueCallBack), successCallBack,
         failedCallBack](const cloud::Error& error, const cloud::DataSnapshot& snapshot) {
            std::vector<CallBack> callBacks;
            if (error) {
                LogFailure("Query of", path, error);
                callBacks.push_back(failedCallBack);
            } else {
                if (valueCallBack)
                    callBacks.push_back([valueCallBack, snapshot] { valueCallBack(snapshot); });
                callBacks.push_back(successCallBack);
            }
            Finish(queue, request, self, std::move(callBacks));
        });
}

// Asks without remembering: recordExistence is false, so IsExistsData keeps its earlier answer.
// The value at the path is read and only its Exists() is passed on.
void FirebaseDBManager::CheckExistsData(const std::string& path, ExistsCallBack resultCallBack,
                                        CallBack successCallBack, CallBack failedCallback) {
    cloud::Database* database = path.empty() ? reference.database : GetDatabase(FBDBType::User);
    DataSnapShotValueCallBack value;
    // Without a result callback value stays empty, and Read goes straight to the success callback.
    if (resultCallBack)
        value = [resultCallBack](const cloud::DataSnapshot& s) { resultCallBack(s.Exists()); };
    Read(database, path, false, path, std::move(value), std::move(successCallBack),
         std::move(failedCallback));
}

// The counterpart of CheckExistsData that remembers: the result is stored under the path before
// resultCallBack hears it.
void FirebaseDBManager::ConfirmExistsData(const std::string& dataPathStr,
                                          ExistsCallBack resultCallBack, CallBack successCallBack,
                                          CallBack failedCallback) {
    cloud::Database* database =
        dataPathStr.empty() ? reference.database : GetDatabase(FBDBType::User);
    DataSnapShotValueCallBack value;
    if (resultCallBack)
        value = [resultCallBack](const cloud::DataSnapshot& s) { resultCallBack(s.Exists()); };
    Read(database, dataPathStr, true, dataPathStr, std::move(value), std::move(successCallBack),
         std::move(failedCallback));
}

// False also means that nothing has been recorded yet. Entries are keyed by path alone, without
// the database type, so the same path in Common and User shares one entry.
bool FirebaseDBManager::IsExistsData(const std::string& dataPathStr) const {
    auto it = isExistsDataDic.find(dataPathStr);
    return it != isExistsDataDic.end() && it->second;
}

void FirebaseDBManager::SetExistsData(const std::string& key, bool value) {
    isExistsDataDic[key] = value;
}

// ---- listeners ------------------------------------------------------------------------

cloud::ValueListener
FirebaseDBManager::TransToValueChangedEventHandler(DataSnapShotValueCallBack callback,
                                                   bool firstCallSkip, CallBack successCallBack,
                                                   CallBack failedCallBack) {
    // Shared by both handlers, so the first event of either kind uses it up. With firstCallSkip
    // true the first snapshot is dropped and the second is delivered; with false the first is
    // delivered.
    auto skip = std::make_shared<std::atomic<bool>>(firstCallSkip);
    auto queue = mainThreadCallBackList;
    cloud::ValueListener listener;
    listener.onValue = [skip, queue, callback, successCallBack](const cloud::DataSnapshot& s) {
        if (skip->exchange(false))
            return;
        // Value first, then success, each as its own step, for every change and not just once.
        if (callback)
            queue->Add([callback, s] { callback(s); });
        queue->Add(successCallBack);
    };
    listener.onError = [skip, queue, failedCallBack](const cloud::Error& error) {
        // Logged even when the skip below swallows the callback; the code stands in when the
        // message is empty.
        Debug::LogError(error.message.empty() ? error.code : error.message);
        if (skip->exchange(false))
            return;
        queue->Add(failedCallBack);
    };
    return listener;
}

void FirebaseDBManager::AddValueChangedEventHandler(
    FBDBType dbType, const std::string& tag, const std::string& childPath, bool firstCallSkip,
    DataSnapShotValueCallBack dataCallBack, CallBack successCallBack, CallBack failedCallBack) {
    // The first registration of a tag stays. A second one is ignored together with its callbacks,
    // so the tag has to be removed before it can point to another path.
    if (valueChangedEventHandlerInfoDic.count(tag))
        return;
    cloud::Database* database = GetDatabase(dbType);
    // No location to listen to: not initialised, or a user path built without a user.
    if (!database || cloud::datapath::Split(childPath).empty()) {
        Debug::Log("TargetRef Null");
        return;
    }
    cloud::ValueListener handler =
        TransToValueChangedEventHandler(std::move(dataCallBack), firstCallSkip,
                                        std::move(successCallBack), std::move(failedCallBack));
    // A refused listener has ended at the backend: forget it first, so that its failed
    // callback (queued right after) may register the tag again.
    auto id = std::make_shared<cloud::ListenerId>(0);
    handler.onError = [onError = handler.onError, queue = mainThreadCallBackList,
                       self = engine::Ref<FirebaseDBManager>(this), tag,
                       id](const cloud::Error& error) {
        queue->Add([self, tag, id] {
            FirebaseDBManager* manager = self.get();
            if (!manager)
                return;
            // The tag may have been removed and registered again while the step waited. If
            // listener 7 was refused and the tag now belongs to listener 8, the ids differ and the
            // new entry stays.
            auto it = manager->valueChangedEventHandlerInfoDic.find(tag);
            if (it != manager->valueChangedEventHandlerInfoDic.end() &&
                it->second.eventHandler == *id) {
                it->second.targetRef.database->RemoveValueListener(*id);
                manager->valueChangedEventHandlerInfoDic.erase(it);
            }
        });
        // Called after the removal step is queued, as this adds the failed callback behind it. In
        // the other order, a callback registering the tag again would meet the old entry and be
        // ignored.
        onError(error);
    };
    ValueChangedEventHandlerInfo info;
    // Keeps the database that issued the id, because the listener has to be removed from that same
    // one.
    info.targetRef = DBReference{database, childPath};
    info.childPath = childPath;
    info.eventHandler = database->AddValueListener(childPath, std::move(handler));
    *id = info.eventHandler;
    valueChangedEventHandlerInfoDic[tag] = std::move(info);
}

// An unknown tag is ignored. Values already queued before the removal still reach their callback,
// as those steps do not look the tag up.
void FirebaseDBManager::RemoveValueChangedEventHandler(const std::string& tag) {
    auto it = valueChangedEventHandlerInfoDic.find(tag);
    if (it == valueChangedEventHandlerInfoDic.end())
        return;
    it->second.targetRef.database->RemoveValueListener(it->second.eventHandler);
    valueChangedEventHandlerInfoDic.erase(it);
}

void FirebaseDBManager::ResetValueChangedEventHandler() {
    // Only unregisters inside the loop and clears the map afterwards, since erasing entries here
    // would invalidate the iteration. The database pointers must still be valid, so Init calls
    // this before it lets go of the old client.
    for (auto& [tag, info] : valueChangedEventHandlerInfoDic)
        info.targetRef.database->RemoveValueListener(info.eventHandler);
    valueChangedEventHandlerInfoDic.clear();
}
