#pragma once
#include <cstddef>
#include <memory>

#include "engine/Engine.h"
#include "game/backend/firebase/CallBackQueue.h"
#include "game/backend/firebase/FBDBType.h"

// Base of the sign-in, database and function managers: a queue of callbacks that the
// backend client's threads fill and the main thread empties once per frame (the core
// manager drains it in late update).
class FirebaseManagerBase : public engine::Component {
public:
    bool IsUseable() const { return isUseable; }

    // Takes the backend client's objects from the core manager.
    virtual void Init() {}
    // Runs every queued callback once, in the order queued; what they queue waits for the
    // next drain.
    virtual void RunMainThreadCallBack();
    // Any thread; a null callback is dropped.
    virtual void AddCallBack(CallBack callBack);

    std::size_t PendingCallBackCount() const { return mainThreadCallBackList->Pending(); }
    // For work that finishes on another thread and may outlive this component.
    const std::shared_ptr<CallBackQueue>& CallBackQueueHandle() const {
        return mainThreadCallBackList;
    }

protected:
    bool isUseable = false;
    std::shared_ptr<CallBackQueue> mainThreadCallBackList = std::make_shared<CallBackQueue>();
};
