/*
 * Drives the SDK's start as a chain of requests in which each answer picks the next step. The
 * static entry finds the component that Start registered in the run's state, so it does nothing
 * but log until one has started. The chain goes from the install request, skipped when an id is
 * stored, to the access request, whose outcome is handed to CrossPromotion. The referrer is a side
 * branch: two separate callbacks each set a flag, and the later one sends it.
 */
#include "game/marketing/morvane/SessionLifeCycle.h"

#include "engine/services/Preferences.h"
#include "game/core/RunState.h"
#include "game/marketing/morvane/CrossPromotion.h"
#include "game/marketing/morvane/MorvaneConfig.h"
#include "game/marketing/morvane/SessionRequesters.h"

namespace Morvane {

namespace {

struct LastStarted {
    engine::Ref<SessionLifeCycle> instance;
};

} // namespace

SessionLifeCycle* SessionLifeCycle::instance() {
    const LastStarted* slot = FindRunState<LastStarted>();
    return slot ? slot->instance.get() : nullptr;
}

void SessionLifeCycle::Start() {
    RunState<LastStarted>()->instance = this;
    // The callback holds a Ref rather than a bare this, so a referrer message that arrives after
    // this component is gone does nothing.
    if (AndroidReferrerRequester* referrer = referrerRequester.get())
        referrer->onMessageReceive = [self = engine::Ref<SessionLifeCycle>(this)] {
            if (SessionLifeCycle* session = self.get())
                session->onGetReferrer();
        };
}

void SessionLifeCycle::initializeCrossPromotionSession() {
    SessionLifeCycle* session = instance();
    if (!session) {
        Logger::error("SessionLifeCycle Null Reference");
        return;
    }
    session->initalizeSessionLifeCycle();
}

void SessionLifeCycle::setState(Status status) {
    state_ = status;
    onStateChange_.Fire(status);
}

engine::SubscriptionId
SessionLifeCycle::SubscribeStateChange(std::function<void(Status)> listener) {
    return onStateChange_.Subscribe(std::move(listener));
}

void SessionLifeCycle::initalizeSessionLifeCycle() {
    // Tested before hasRun_, so a call made while no promotion id is set does not use up the
    // launch's single run.
    if (!Config::didCrossPromotionIDSet())
        return;
    if (hasRun_) {
        Logger::info("The start-up already ran in this launch.");
        return;
    }
    // Set before any request goes out: a second call is refused even while the first is still
    // waiting, and a failed install is not tried again by a later call.
    hasRun_ = true;
    setState(Status::INIT);
    if (UUIDLoader::hasUUID()) {
        // The access address is built from the run's id, so the stored one has to be copied there
        // before onSendAccess. isGotUUID stays false on this path, which keeps the referrer from
        // being sent.
        if (UUIDLoader* loader = uuidLoader.get())
            loader->setUUID();
        onSendAccess();
        return;
    }
    UUIDLoader* loader = uuidLoader.get();
    if (!loader) {
        Logger::error("The install requester is missing from the template.");
        return;
    }
    loader->request([self = engine::Ref<SessionLifeCycle>(this)](bool ok) {
        if (SessionLifeCycle* session = self.get())
            session->onReceiveUUID(ok);
    });
}

void SessionLifeCycle::onReceiveUUID(bool isSuccess) {
    if (!isSuccess) {
        setState(Status::UUID_FAIL);
        return;
    }
    setState(Status::UUID_SUCCESS);
    isGotUUID = true;
    onSendAccess();
    // Covers a referrer that came before the install answer; one that comes later is sent by
    // onGetReferrer, which then finds isGotUUID set.
    if (isGotReferrer)
        onSendReferrer();
}

void SessionLifeCycle::onSendAccess() {
    AccessDataLoader* loader = accessDataLoader.get();
    if (!loader) {
        Logger::error("The access requester is missing from the template.");
        return;
    }
    loader->request([self = engine::Ref<SessionLifeCycle>(this)](bool ok) {
        if (SessionLifeCycle* session = self.get())
            session->onReceiveAccess(ok);
    });
}

void SessionLifeCycle::onReceiveAccess(bool isSuccess) {
    // State listeners hear the outcome before the root does.
    setState(isSuccess ? Status::ACCESS_SUCCESS : Status::ACCESS_FAIL);
    if (CrossPromotion* root = crossPromotion.get())
        root->onPromotionDataLoad(isSuccess);
}

void SessionLifeCycle::onGetReferrer() {
    isGotReferrer = true;
    if (isGotUUID)
        onSendReferrer();
}

void SessionLifeCycle::onSendReferrer() {
    if (AndroidReferrerRequester* referrer = referrerRequester.get())
        referrer->request();
}

void SessionLifeCycle::trySendReferrer() {
    if (isGotUUID && isGotReferrer)
        onSendReferrer();
}

} // namespace Morvane
