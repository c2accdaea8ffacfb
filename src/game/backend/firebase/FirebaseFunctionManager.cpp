/*
 * Sends named calls to the backend's function service and carries the outcomes back through the
 * inherited callback queue. Init has to run first, because a call made without the service goes
 * straight to the failed callback. The retrying overload starts a coroutine that makes each
 * attempt through the single-call overload, so it depends on the queue being drained: the drained
 * callbacks fill the attempt's record, and the coroutine reads it and queues the final outcome.
 */
#include "game/backend/firebase/FirebaseFunctionManager.h"

#include <algorithm>

#include "game/backend/firebase/FirebaseCoreManager.h"
#include "game/core/VarList.h"
#include "services/cloud/App.h"

void FirebaseFunctionManager::Init() {
    FirebaseCoreManager* core = FirebaseCoreManager::Instance();
    app = core ? core->App() : nullptr;
    // This raw pointer comes from app, which the shared pointer member holds on to; without a core
    // manager both become null.
    functions = app ? &app->GetFunctions() : nullptr;
}

std::string FirebaseFunctionManager::ResultText(const nlohmann::json& result) {
    if (result.is_null())
        return {};
    if (result.is_string())
        return result.get<std::string>();
    return result.dump();
}

void FirebaseFunctionManager::CallFunctionCancled(CallBack callBack) {
    AddCallBack(std::move(callBack));
}

void FirebaseFunctionManager::CallFunctionFaulted(CallBack callBack) {
    AddCallBack(std::move(callBack));
}

void FirebaseFunctionManager::CallFunctionCompleted(const nlohmann::json& result,
                                                    ResultCallBack resultCallback,
                                                    CallBack callBack) {
    if (resultCallback)
        AddCallBack([resultCallback, result] { resultCallback(result); });
    AddCallBack(std::move(callBack));
}

void FirebaseFunctionManager::CallFunction(const std::string& functionName,
                                           std::optional<std::string> inputData,
                                           ResultCallBack resultCallback, CallBack successCallBack,
                                           CallBack failedCallBack) {
    if (!functions) {
        Debug::LogWarning("Function call: the function service is not initialised.");
        CallFunctionFaulted(std::move(failedCallBack));
        return;
    }
    // The answer comes on the client's thread: it only queues.
    functions->Call(
        functionName, std::move(inputData),
        [queue = mainThreadCallBackList, functionName, resultCallback = std::move(resultCallback),
         successCallBack = std::move(successCallBack), failedCallBack = std::move(failedCallBack)](
            const cloud::Error& error, const nlohmann::json& result) {
            if (error) {
                Debug::Log("Function \"" + functionName + "\" failed: " + error.ToString());
                queue->Add(failedCallBack);
                return;
            }
            // The result goes in ahead of the success callback as a separate entry, so a drain may
            // fall between them; only the success callback shows that both have been delivered.
            if (resultCallback)
                queue->Add([resultCallback, result] { resultCallback(result); });
            queue->Add(successCallBack);
        });
}

void FirebaseFunctionManager::CallFunction(const std::string& functionName,
                                           std::optional<std::string> inputData, int loopCnt,
                                           float time, ResultCallBack resultCallback,
                                           CallBack successCallBack, CallBack failedCallBack) {
    // With 0 the routine would divide by zero and skip its loop, reporting failure without sending
    // a call.
    StartCoroutine(CallFunctionRoutine(functionName, std::move(inputData), std::max(loopCnt, 1),
                                       time, std::move(resultCallback), std::move(successCallBack),
                                       std::move(failedCallBack)));
}

namespace {

// One attempt's outcome; an attempt given up on keeps its record, so a late answer writes
// into it and never into a later attempt's.
struct Attempt {
    bool callCompelte = false;
    bool isCallbackSuccess = false;
    nlohmann::json resultObj;
};

} // namespace

engine::Routine FirebaseFunctionManager::CallFunctionRoutine(
    std::string functionName, std::optional<std::string> inputData, int loopCnt, float time,
    ResultCallBack resultCallback, CallBack successCallBack, CallBack failedCallBack) {
    // For time 6 and loopCnt 3 the delay is 2 seconds, counted from one attempt's outcome to the
    // next call, so slow answers lengthen the whole span. A negative time gives no delay.
    const double delay = std::max(0.0, static_cast<double>(time) / loopCnt);
    bool isCallbackSuccess = false;
    nlohmann::json resultObj;
    for (int i = 0; i < loopCnt; ++i) {
        auto attempt = std::make_shared<Attempt>();
        CallFunction(
            functionName, inputData,
            [attempt](const nlohmann::json& result) {
                attempt->isCallbackSuccess = true;
                attempt->resultObj = result;
            },
            [attempt] {
                attempt->isCallbackSuccess = true;
                attempt->callCompelte = true;
            },
            [attempt] {
                attempt->isCallbackSuccess = false;
                attempt->callCompelte = true;
            });
        const double deadline =
            engine::Time::realtimeSinceStartup() + static_cast<double>(VarList::timeoutSeconds);
        auto answered = engine::WaitUntil{[attempt, deadline] {
            return attempt->callCompelte || engine::Time::realtimeSinceStartup() >= deadline;
        }};
        co_await answered;
        // Completion is tested before the time-out, so an answer delivered in the same frame as
        // the deadline still counts. A time-out only ends the wait; the call itself is not
        // cancelled.
        if (attempt->callCompelte) {
            isCallbackSuccess = attempt->isCallbackSuccess;
            resultObj = attempt->resultObj;
        } else {
            Debug::LogWarning("Function \"" + functionName + "\" did not answer in time.");
            isCallbackSuccess = false;
            resultObj = nullptr;
        }
        // JSON null and "" give empty text and lead to another attempt, while false gives the text
        // false and ends the loop.
        bool done = isCallbackSuccess && !ResultText(resultObj).empty();
        if (done || i + 1 == loopCnt)
            break;
        co_await engine::WaitForSecondsRealtime{delay};
    }
    // The last attempt decides: an empty success followed by a time-out is a failure, but an empty
    // success on the last attempt still reports success.
    if (isCallbackSuccess)
        CallFunctionCompleted(resultObj, resultCallback, successCallBack);
    else
        CallFunctionFaulted(failedCallBack);
}
