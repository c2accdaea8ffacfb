/*
 * Activates the assigned particle object; without one, the call does nothing.
 */
#include "game/core/widgets/UI_ActiceParticle.h"

void UI_ActiceParticle::ActiveParticle() {
    if (particle)
        particle->SetActive(true);
}
