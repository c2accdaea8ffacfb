#pragma once
#include <functional>
#include <memory>

#include "game/player/C_DBUser.h"
#include "game/player/M_DataManager.h"

// One handler on the player record's day-change signal, held while a screen is shown:
// Hook in OnEnable, Unhook in OnDisable. Hooking twice keeps the first handler.
class DayChangeHook {
public:
    void Hook(std::function<void()> handler) {
        if (id_)
            return;
        M_DataManager* data = M_DataManager::Instance();
        auto user = data ? std::dynamic_pointer_cast<C_DBUser>(data->dbUser) : nullptr;
        if (!user)
            return;
        id_ = user->onChangeDayUpdateData.Subscribe(std::move(handler));
        user_ = user;
    }
    void Unhook() {
        if (auto user = user_.lock())
            user->onChangeDayUpdateData.Unsubscribe(id_);
        id_ = 0;
        user_.reset();
    }

private:
    engine::SubscriptionId id_ = 0;
    std::weak_ptr<C_DBUser> user_;
};
