/*
 * Turns a deactivation inherited from a parent into the object's own inactive state.
 */
#include "game/core/widgets/O_DisableSelfOnDisable.h"

void O_DisableSelfOnDisable::OnDisable() {
    gameObject()->SetActive(false);
}
