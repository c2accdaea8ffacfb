#pragma once
// The SDK's own start, run when the privacy step closes: make sure the device has an install
// id, then fetch the access data and hand the result to the root; on the run that obtained a
// new id, also report the install referrer (before or after the install answer, whichever
// comes last).
//
//   first launch:  INIT -> UUID_SUCCESS -> ACCESS_SUCCESS | ACCESS_FAIL
//   later launch:  INIT -> ACCESS_SUCCESS | ACCESS_FAIL         (stored id, no install)
//   failed install: INIT -> UUID_FAIL (nothing stored, no access)
//
// It runs once per launch: a second run would load the promotion again and show it twice, so
// later calls (a login reload after an account link, the lobby's privacy button) only log.
#include <functional>
#include <vector>

#include "engine/Engine.h"

namespace Morvane {

class CrossPromotion;
class UUIDLoader;
class AccessDataLoader;
class AndroidReferrerRequester;

class SessionLifeCycle : public engine::Component {
public:
    enum class Status {
        INIT = 0,
        UUID_SUCCESS = 1,
        UUID_FAIL = 2,
        ACCESS_SUCCESS = 3,
        ACCESS_FAIL = 4
    };

    engine::Ref<CrossPromotion> crossPromotion;
    engine::Ref<UUIDLoader> uuidLoader;
    engine::Ref<AccessDataLoader> accessDataLoader;
    engine::Ref<AndroidReferrerRequester> referrerRequester;
    bool isGotUUID = false;
    bool isGotReferrer = false;

    // The last started one, or null.
    static SessionLifeCycle* instance();
    static void initializeCrossPromotionSession();

    Status state() const { return state_; }
    void setState(Status status);
    engine::SubscriptionId SubscribeStateChange(std::function<void(Status)> listener);

    void initalizeSessionLifeCycle();
    void onReceiveUUID(bool isSuccess);
    void onSendAccess();
    void onReceiveAccess(bool isSuccess);
    void onGetReferrer();
    void onSendReferrer();
    void trySendReferrer();

protected:
    void Start() override;

private:
    Status state_ = Status::INIT;
    engine::Signal<Status> onStateChange_;
    bool hasRun_ = false;
};

} // namespace Morvane
