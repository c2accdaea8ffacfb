#pragma once
#include "engine/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/ObjectPool.h"
#include "game/puzzle/modes/items/UI_ChangeColorPanel.h"
#include "game/puzzle/modes/items/UI_ItemButton.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Pieces the puzzle scene builders lay out alike.
class O_Board;
class UI_PopResultShowPanel;
class S_CameraController;

namespace PuzzleSceneParts {

// The orthographic main camera with the camera effects, over the game's night-blue
// background; the board shakes it through the returned controller.
S_CameraController* BuildCamera();

// Fits a colour board (its component on an object of its own) with the one-off board's frame:
// the corners `span` world units apart centred on the origin, the colour and pop pools, the
// background that takes the shuffle and refill taps, and the main camera it shakes. The
// board's object starts at scale 0: the board grows it in.
void FitColorBoard(O_Board* board, float span);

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
// The Good, Cool, Awesome, Perfect and Clear banners over the board, each hidden until it
// plays; the Perfect one shows `perfectWord` (the modes give it different meanings).
UI_PopResultShowPanel* ResultBanners(engine::Transform* root, const std::string& perfectWord);

// The full-screen black cover the opening fades away and the way out fades in.
engine::Image* FadeCover(engine::GameObject* root);

// The five item buttons in a row below the board and the colour picker, on a layer of their
// own under `parent`; each spent count goes to countSpent.
struct ItemControls {
    engine::GameObject* layer = nullptr;
    std::vector<UI_ItemButton*> buttons;
    UI_ChangeColorPanel* picker = nullptr;
};
ItemControls MakeItemControls(engine::Transform* parent, O_Board* board,
                              std::function<void(ItemType, int)> countSpent);
// The same for a scene's interface and flow: the interface describes the items, closes the
// picker and shows the buttons in its opening; each spent count goes to the flow, which the
// builder makes later and sets in `flow`.
template <class UI, class Flow>
ItemControls MakeItemControls(engine::Transform* parent, O_Board* board, UI* ui,
                              std::shared_ptr<engine::Ref<Flow>> flow) {
    ItemControls controls = MakeItemControls(parent, board, [flow](ItemType type, int count) {
        if (Flow* f = flow->get())
            f->UpdateItemCount(type, count);
    });
    for (UI_ItemButton* button : controls.buttons) {
        button->SetUI(ui);
        ui->itemButtons.push_back(button);
    }
    controls.picker->SetUI(ui);
    ui->changeColorPanel = controls.picker;
    return controls;
}

} // namespace PuzzleSceneParts
