/*
 * Builds a visited player's tower from its record as a stack of floors and turns it in quarter
 * steps. Init makes the floors and files them in floorList by floor number, and the room lookup
 * and the outline work from that map. A turn keeps two states apart: nowShowGridX and targetYaw_
 * hold the goal at once, while a tween moves the visible transform towards it. roomLinks has to be
 * set before Init, because the floors receive it while they are created.
 */
#include "game/tower/visit/O_Tower_Oters.h"

#include "game/core/Guard.h"
#include "game/tower/O_GridController.h"
#include "game/tower/O_Wall.h"
#include "game/tower/cameras/O_CameraDrag.h"
#include "game/tower/records/TowerData.h"
#include "game/tower/view/O_Floor.h"

// Init may run before Start; without the flag, a late Start would hide a tower that is already
// built.
void O_Tower_Oters::Start() {
    // Nothing shows before the record is in.
    if (!initialized_)
        gameObject()->SetActive(false);
}

void O_Tower_Oters::Init(const TowerData& towerData) {
    initialized_ = true;
    for (const FloorData& floor : towerData.floorInfo)
        CreateFloor(floor);
    gameObject()->SetActive(true);
    // The map size counts distinct floor numbers, so a number repeated in the record adds no
    // height to the drag range.
    if (O_CameraDrag* drag = cameraDrag.get())
        drag->SetMaxCameraPosYAndMove(static_cast<int>(floorList.size()));
}

void O_Tower_Oters::CreateFloor(const FloorData& floorData) {
    ERR_RETURN_IF(!floorPrefab, "The visited tower has no floor template");
    engine::Transform* parent = floorParent ? floorParent.get() : transform();
    engine::GameObject* go = engine::Instantiate(floorPrefab, parent);
    go->transform()->SetLocalRotation(engine::Quaternion::identity());
    auto* floor = go->GetComponent<O_Floor>();
    ERR_RETURN_IF(!floor, "The floor template has no O_Floor");
    // The links go in before the floor's Init, so they are in place while it builds.
    floor->roomLinks = roomLinks;
    floor->Init(floorData);
    // A repeated floor number replaces the earlier floor, whose object would otherwise stay in the
    // scene with nothing in the map pointing to it.
    if (auto old = floorList.find(floorData.floorNumber); old != floorList.end() && old->second)
        engine::Destroy(old->second->gameObject());
    floorList[floorData.floorNumber] = floor;
    go->transform()->SetLocalPosition({0, kFloorHeight * floorData.floorNumber, 0});
}

O_GridController* O_Tower_Oters::GetGridController(engine::Vector2 grid) const {
    const auto it = floorList.find(static_cast<int>(grid.y));
    if (it == floorList.end() || !it->second)
        return nullptr;
    return it->second->GetGridController(static_cast<int>(grid.x));
}

void O_Tower_Oters::ActiveOutline(engine::Vector2 grid) {
    for (auto& [number, floor] : floorList)
        if (floor)
            floor->InactiveOutline();
    if (O_GridController* room = GetGridController(grid); room && room->wallObject)
        room->wallObject->ControlActiveOuntline(true);
}

void O_Tower_Oters::Rotate(bool isClockDir) {
    if (isRotating_)
        return;
    // Clears the outlines: the lookup asks for floor -1 and lights nothing when no floor has that
    // number.
    ActiveOutline({-1, -1});
    isRotating_ = true;
    // Adding 3 modulo 4 is one step back without going negative: from 0 it gives 3.
    nowShowGridX = (nowShowGridX + (isClockDir ? 1 : 3)) % 4;
    engine::Tween::Kill(transform());
    // The target is a number, so the turn ends exactly on a quarter whatever the overshoot.
    const float from = targetYaw_;
    targetYaw_ = static_cast<float>(nowShowGridX * 90);
    // The tween may end outside 0 to 270 so that it turns a quarter and not three: from 270
    // clockwise it runs to 360 while targetYaw_ is 0.
    const float to = from + (isClockDir ? 90.0f : -90.0f);
    engine::Ref<O_Tower_Oters> self = this;
    engine::Tween::To([from] { return from; },
                      [self](float yaw) {
                          if (O_Tower_Oters* t = self.get())
                              t->transform()->SetLocalRotation(
                                  engine::Quaternion::Euler(0, yaw, 0));
                      },
                      to, kTurnSeconds)
        .SetEase(engine::Ease::OutBack)
        .SetTarget(transform())
        .OnComplete([self] {
            if (O_Tower_Oters* t = self.get()) {
                // Swaps an end such as 360 or -90 for the equal targetYaw_, from which the next
                // turn starts. Until this callback runs, Rotate ignores further calls.
                t->transform()->SetLocalRotation(engine::Quaternion::Euler(0, t->targetYaw_, 0));
                t->isRotating_ = false;
            }
        });
}
