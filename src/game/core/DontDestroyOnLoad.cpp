#include "game/core/DontDestroyOnLoad.h"

void DontDestroyOnLoad::Awake() {
    // Only a root can move to the persistent scene, so the object's root goes with it.
    engine::DontDestroyOnLoad(transform()->root()->gameObject());
}
