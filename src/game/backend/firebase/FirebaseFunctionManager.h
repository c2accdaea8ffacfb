#pragma once
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

#include "game/backend/firebase/FirebaseManagerBase.h"

namespace cloud {
class App;
class Functions;
} // namespace cloud

// Calls the backend's callable functions by name, once or with a bounded number of
// attempts spread over a time span (real time). Outcomes run on the main thread.
class FirebaseFunctionManager : public FirebaseManagerBase {
public:
    using ResultCallBack = std::function<void(const nlohmann::json& result)>;

    void Init() override;
    cloud::Functions* Functions() const { return functions; }

    // One call, with `inputData` as its argument (none sends no argument): the result
    // callback and then the success callback, or the failed callback.
    void CallFunction(const std::string& functionName, std::optional<std::string> inputData,
                      ResultCallBack resultCallback, CallBack successCallBack,
                      CallBack failedCallBack);
    // Up to `loopCnt` attempts (below 2 counts as 1), `time` / `loopCnt` seconds apart, each
    // given VarList::timeoutSeconds to answer. A success with an empty result is tried again
    // while attempts remain; the caller hears only the final outcome.
    void CallFunction(const std::string& functionName, std::optional<std::string> inputData,
                      int loopCnt, float time, ResultCallBack resultCallback,
                      CallBack successCallBack, CallBack failedCallBack);

    void CallFunctionCancled(CallBack callBack);
    void CallFunctionFaulted(CallBack callBack);
    // Queues the result callback with `result`, then `callBack`.
    void CallFunctionCompleted(const nlohmann::json& result, ResultCallBack resultCallback,
                               CallBack callBack);

    // The text a result is judged by: a text result as it is, nothing as empty, anything
    // else as its JSON.
    static std::string ResultText(const nlohmann::json& result);

private:
    engine::Routine CallFunctionRoutine(std::string functionName,
                                        std::optional<std::string> inputData, int loopCnt,
                                        float time, ResultCallBack resultCallback,
                                        CallBack successCallBack, CallBack failedCallBack);

    std::shared_ptr<cloud::App> app;
    cloud::Functions* functions = nullptr;
};
