/*
 * Enables a grid's shadow renderer and draw target for one frame, for a counted-down span or along
 * a colour fade. The one-frame and span routines switch both on, wait, and then ask
 * TurnOffComputeShadow to switch them off, which it refuses while remainTime still holds time for
 * that grid. That shared map lets overlapping requests agree, so a one-frame request cannot cut a
 * span short. A fade redraws through the same one-frame path.
 */
#include "game/tower/S_ProjectorController.h"

#include "engine/render/ShadowProjector.h"
#include "game/tower/O_GridController.h"

void S_ProjectorController::Drop(const O_GridController* key) {
    remainTime.erase(key);
    changeShadowColorCor.erase(key);
}

void S_ProjectorController::ComputeShadowFrame(O_GridController* grid) {
    if (!grid)
        return;
    // An existing entry keeps its value, so a span already running is not shortened.
    remainTime.try_emplace(grid, 0.0f);
    ComputeShadow(grid);
}

void S_ProjectorController::ComputeShadow(O_GridController* grid) {
    if (!grid)
        return;
    StartCoroutine(OneFrame(grid));
}

engine::Routine S_ProjectorController::OneFrame(engine::Ref<O_GridController> grid) {
    // The address is copied while the grid lives, because the Ref tests as null after destruction
    // and could no longer name the entries to drop. It serves as a map key and is not
    // dereferenced.
    const O_GridController* key = grid.get();
    TurnOnComputeShadow(grid.get());
    co_await engine::EndOfFrame{};
    if (!grid) {
        Drop(key);
        co_return;
    }
    TurnOffComputeShadow(grid.get());
}

void S_ProjectorController::ComputeShadowDuring(float time, O_GridController* grid) {
    if (!grid)
        return;
    // With 0.5 s left, a request for 0.8 raises the rest to 0.8 and one for 0.3 changes nothing.
    // With nothing left, the time is stored before the routine starts, since During reads it from
    // the map.
    float& r = remainTime.try_emplace(grid, 0.0f).first->second;
    if (r > 0 && time > r) {
        r = time; // the running span is extended
        return;
    }
    if (r <= 0) {
        r = time;
        StartCoroutine(During(grid, grid));
    }
}

engine::Routine S_ProjectorController::During(engine::Ref<O_GridController> grid,
                                              const O_GridController* key) {
    TurnOnComputeShadow(grid.get());
    for (;;) {
        if (!grid) {
            Drop(key);
            co_return;
        }
        // Looked up again on each pass, so an extension made between frames counts. A span of 0.05
        // with frames of 0.02 goes to 0.03, 0.01 and -0.01, and ends on the fourth pass.
        float& r = remainTime[key];
        if (r < 0)
            break;
        r -= engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    remainTime[key] = 0;
    TurnOffComputeShadow(grid.get());
}

void S_ProjectorController::ChangeShadowColor(engine::Color color, O_GridController* grid) {
    if (!grid)
        return;
    // Stopping the old fade keeps two routines from writing the same colour; the new one starts
    // from whatever colour the old one had reached.
    if (auto it = changeShadowColorCor.find(grid); it != changeShadowColorCor.end()) {
        StopCoroutine(it->second);
        changeShadowColorCor.erase(it);
    }
    engine::Coroutine c = StartCoroutine(Fade(grid, grid, color));
    // A fade that is already over, for example for want of a renderer, is not stored, so no
    // finished handle is left in the map.
    if (c.IsRunning())
        changeShadowColorCor[grid] = c;
}

engine::Routine S_ProjectorController::Fade(engine::Ref<O_GridController> grid,
                                            const O_GridController* key, engine::Color color) {
    if (!grid->shadowTextureRenderer)
        co_return;
    const engine::Color from = grid->shadowTextureRenderer->shadowColor;
    float t = 0;
    for (;;) {
        if (!grid || !grid->shadowTextureRenderer) {
            Drop(key);
            co_return;
        }
        // The blend takes one second: at t = 0.25 the colour is a quarter of the way. If the start
        // already equals the target, the first pass ends the fade.
        const float k = engine::Mathf::Clamp01(t);
        const engine::Color now = engine::Color::Lerp(from, color, k);
        grid->shadowTextureRenderer->shadowColor = now;
        t += engine::Time::deltaTime();
        if (now == color || k >= 1) {
            changeShadowColorCor.erase(key);
            co_return;
        }
        ComputeShadowFrame(grid.get());
        co_await engine::NextFrame{};
    }
}

void S_ProjectorController::SetShadowMaterial(O_GridController* grid) {
    if (!grid || !grid->shadowTextureRenderer)
        return;
    auto* projector = grid->shadowTextureRenderer->GetComponent<engine::ShadowProjector>();
    if (projector && !projector->material)
        projector->material = shadowMaterial;
}

void S_ProjectorController::TurnOnComputeShadow(O_GridController* grid) {
    if (!grid)
        return;
    SetShadowMaterial(grid);
    if (grid->shadowTextureRenderer)
        grid->shadowTextureRenderer->SetEnabled(true);
    if (grid->drawTargetObject)
        grid->drawTargetObject->SetEnabled(true);
}

void S_ProjectorController::TurnOffComputeShadow(O_GridController* grid) {
    if (!grid)
        return;
    // A missing entry counts as no time left. During sets its entry to 0 before calling here, so
    // its own call passes.
    auto it = remainTime.find(grid);
    if (it != remainTime.end() && it->second > 0)
        return;
    if (grid->shadowTextureRenderer)
        grid->shadowTextureRenderer->SetEnabled(false);
    if (grid->drawTargetObject)
        grid->drawTargetObject->SetEnabled(false);
}

void S_ProjectorController::PostRender(O_GridController* grid) {
    if (grid && grid->shadowTextureRenderer)
        grid->shadowTextureRenderer->PostRender();
}

void S_ProjectorController::RecreateShadowBuffer(O_GridController* grid) {
    if (grid && grid->drawTargetObject)
        grid->drawTargetObject->RecreateBuffer();
}

void S_ProjectorController::SetCommandBufferDirty(O_GridController* grid) {
    if (grid && grid->drawTargetObject)
        grid->drawTargetObject->SetBufferDirty();
}
