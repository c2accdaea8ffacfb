#pragma once
#include <utility>

#include "engine/Ref.h"

// Binds a backend callback to the component it belongs to: once the component is destroyed
// the callback does nothing, so an answer that arrives after its screen is gone never runs
// on freed memory. Record updates that must happen whatever the screen does are passed
// unwrapped.
//
//   db->LoadData(FBDBType::Ranking, "ranking", WhileAlive(this, [this](auto& s) { Show(s); }),
//                nullptr, WhileAlive(this, [this] { ShowError(); }));
template <class Owner, class Fn> auto WhileAlive(Owner* owner, Fn fn) {
    return [alive = engine::Ref<Owner>(owner), fn = std::move(fn)](auto&&... args) {
        if (alive)
            fn(std::forward<decltype(args)>(args)...);
    };
}
