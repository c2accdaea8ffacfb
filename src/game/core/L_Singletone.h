#pragma once
#include "engine/Engine.h"
#include "game/core/RunState.h"

// How the game's parts reach each other; one rule for every scene:
// - A scene's parts reach their neighbours through links (SceneLink, engine::Ref, callbacks)
//   that the scene builders set (src/game/scenes/, LobbyScene.cpp). A scene controller
//   (S_UIController_OnceGame, S_FlowController_OnceGame, S_CameraController,
//   S_LobbyUIController, S_AssetGainShowController) is never looked up by its neighbours;
//   its Instance() is left for code outside the scene, such as tests and tools.
// - A manager that lives for the run (M_*, EventManager, LanguageManager, the backend
//   managers) registers in the current engine Driver; its Instance() is a shim over that
//   registration. State that lives for the run (readers, records handed in by the
//   composition root, the record writer's bookkeeping) is per-Driver too (RunState), never a
//   process static.
// - Three scene services serve whatever scene is current, for its parts and for the run-long
//   managers alike, and are reached through Instance() the same way: the pop-up registry
//   (S_PopUpController), the screen cover (S_LoadingPanelController) and the picture table
//   (S_ResourceTable). Each scene makes its own; the old one goes with its scene.
// - No fallbacks: a missing link is an error logged with ERR_RETURN_IF (Guard.h), not a
//   second lookup somewhere else.
//
// L_Singletone<T> makes one component of type T the single reachable instance of its type in
// the current Driver. The first T to be created registers itself; a later copy removes its own
// component at once (its object and the object's other components stay). An instance whose
// object has been destroyed reads as absent, so the next T created registers itself.
//
// Subclasses that need their own creation step override Awake and start it with
//     if (!AwakeSingleton()) return;
// so that a removed copy stops there: its component no longer exists. The engine still
// calls OnDestroy on a removed copy, so an OnDestroy that undoes what the creation step
// did should first check that Instance() is this component.
template <class T> class L_Singletone : public engine::Component {
public:
    // The registered instance, or null before the first one, once it is destroyed, or
    // while no Driver exists.
    static T* Instance() {
        const Registered* slot = FindRunState<Registered>();
        return slot ? slot->instance.get() : nullptr;
    }

protected:
    void Awake() override { AwakeSingleton(); }

    // Registers this component, or removes it when a live instance exists already.
    // Returns whether this component is (now) the registered instance.
    bool AwakeSingleton() {
        Registered* slot = RunState<Registered>();
        T* current = slot ? slot->instance.get() : nullptr;
        if (current && current != static_cast<T*>(this)) {
            engine::DestroyImmediate(this);
            return false;
        }
        if (slot)
            slot->instance = static_cast<T*>(this);
        return true;
    }

private:
    struct Registered {
        engine::Ref<T> instance;
    };
};
