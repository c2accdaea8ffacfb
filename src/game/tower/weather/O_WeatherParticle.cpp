/*
 * Controls the weather's particle systems: an emission switch for them all, a fit to the tower's
 * height for rain and snow, and a followed height for the stars. Falling particles take the floor
 * count from the player's record at Start and from the event after that, and both paths end in
 * Fit.
 */
#include "game/tower/weather/O_WeatherParticle.h"

#include "game/core/EventManager.h"
#include "game/player/C_DBUser.h"
#include "game/player/M_DataManager.h"

namespace {

using Bus = VarnelLibrary::EventSystem::EventManager;

// The player's tower as the record holds it; one floor without a record.
int PlayerFloorCount() {
    const C_DBUser* user = M_DataManager::CurrentUser();
    if (!user || !user->towerData || user->towerData->floorInfo.empty())
        return 1;
    return static_cast<int>(user->towerData->floorInfo.size());
}

} // namespace

void O_WeatherParticle::Awake() {
    // A system already assigned is kept; the lookup just fills an empty link.
    if (!mainParticle)
        mainParticle = GetComponent<engine::ParticleSystem>();
}

void O_WeatherParticle::ControlActiveEmission(bool isActive) {
    if (engine::ParticleSystem* ps = mainParticle.get())
        ps->emission.enabled = isActive;
}

void O_FallingParticle::Start() {
    Fit(PlayerFloorCount(), startLifetime);
}

void O_FallingParticle::OnEnable() {
    if (Bus* bus = Bus::Instance())
        bus->AddListener<EVENT_TYPE::CREATE_NEW_FLOOR>(this, &O_FallingParticle::OnNewFloor);
}

void O_FallingParticle::OnDisable() {
    if (Bus* bus = Bus::Instance())
        bus->RemoveListener<EVENT_TYPE::CREATE_NEW_FLOOR>(this, &O_FallingParticle::OnNewFloor);
}

// Rain over 4 floors at the start lives 4 × 0.25 + 2 = 3 s and sits at height 15 × 4 + 85 = 145. A
// taller tower needs the longer life because the drops start higher.
void O_FallingParticle::Fit(int floors, float baseLifetime) {
    if (engine::ParticleSystem* ps = mainParticle.get())
        ps->main.startLifetime = engine::MinMaxCurve(floors * perFloor + baseLifetime);
    engine::Vector3 at = transform()->localPosition();
    at.y = HeightFor(floors);
    transform()->SetLocalPosition(at);
}

void O_StarsParticle::LateUpdate() {
    const engine::Transform* target = followPosYTarget.get();
    if (!target)
        return;
    // World position, unlike the local height in Fit, so the parents of the two objects do not
    // matter.
    engine::Vector3 at = transform()->position();
    at.y = target->position().y + adjustPosY;
    transform()->SetPosition(at);
}
