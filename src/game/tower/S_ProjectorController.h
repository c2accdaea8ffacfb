#pragma once
#include <map>

#include "engine/Engine.h"
#include "engine/render/Material.h"
#include "game/core/L_Singletone.h"

class O_GridController;

// Switches each room's shadow projector on only for the frames in which its shadow must change
// (a standing tower then costs no shadow drawing): one frame after a change, a span while a
// piece animates, and every frame of a shadow-colour fade. Every operation does nothing for a
// null grid; a routine whose grid was destroyed ends without touching it and drops its entries.
class S_ProjectorController : public L_Singletone<S_ProjectorController> {
public:
    engine::MaterialPtr shadowMaterial; // for projectors that have none
    std::map<const O_GridController*, float> remainTime;
    std::map<const O_GridController*, engine::Coroutine> changeShadowColorCor;

    void ComputeShadowFrame(O_GridController* gridController);
    void ComputeShadow(O_GridController* gridController);
    void ComputeShadowDuring(float time, O_GridController* gridController);
    void ChangeShadowColor(engine::Color color, O_GridController* gridController);
    void TurnOnComputeShadow(O_GridController* gridController);
    void TurnOffComputeShadow(O_GridController* gridController);
    void SetShadowMaterial(O_GridController* gridController);
    void PostRender(O_GridController* gridController);
    void RecreateShadowBuffer(O_GridController* gridController);
    void SetCommandBufferDirty(O_GridController* gridController);

private:
    engine::Routine OneFrame(engine::Ref<O_GridController> grid);
    engine::Routine During(engine::Ref<O_GridController> grid, const O_GridController* key);
    engine::Routine Fade(engine::Ref<O_GridController> grid, const O_GridController* key,
                         engine::Color color);
    void Drop(const O_GridController* key);
};
