#pragma once
#include "engine/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/ObjectPool.h"

// Pieces both puzzle scene builders lay out alike.
class S_CameraController;

namespace PuzzleSceneParts {

// The orthographic main camera with the camera effects, over the game's night-blue
// background; the board shakes it through the returned controller.
S_CameraController* BuildCamera();

// A pool of `prefab` under `parent`.
engine::ObjectPool* MakePool(engine::GameObject* parent, const char* name,
                             engine::PrefabFactory prefab);

// A dark panel that the opening slides in: it starts off screen by `offset` from its
// anchor object, which is returned in `target`.
engine::Transform* MovingPanel(engine::GameObject* root, const char* name, engine::Vector2 anchor,
                               engine::Vector2 size, engine::Vector2 pos, engine::Vector2 offset,
                               engine::Transform*& target);

// The settings button at the top right, shown by the opening's growth; it opens the pop-up.
engine::Transform* SettingButton(engine::GameObject* root, const char* popUpId);

// The scene's pop-up layer (stretched over `root`, with its S_PopUpController).
engine::Transform* PopUpLayer(engine::GameObject* root);
// The notices every puzzle scene registers last, above its own pop-ups: "SimpleNotice",
// "ButtonNotice" and the blocking "DuplicateLogin".
void AddNotices(engine::Transform* popUps);
// The full-screen black cover the opening fades away and the way out fades in.
engine::Image* FadeCover(engine::GameObject* root);

} // namespace PuzzleSceneParts
