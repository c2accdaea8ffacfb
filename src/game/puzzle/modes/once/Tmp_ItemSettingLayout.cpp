/*
 * Builds the panel's object tree in code and connects its buttons to the methods of
 * Tmp_ItemSetting. Create makes an inactive root, adds the component, fills its references row by
 * row and activates the root last, so that Awake finds a complete panel to hide. Row draws one
 * line and hands back its value text, which Create stores in the slot that the component's update
 * methods write to.
 */
#include "game/puzzle/modes/once/Tmp_ItemSetting.h"

#include <functional>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/core/widgets/UiBuild.h"
#include "game/puzzle/modes/once/S_FlowController_OnceGame.h"

// The developer panel: one row per item count, the moves and each bonus, each with its picture,
// a down and an up button, and the apply button at the bottom. Pictures only: a developer's
// tool needs no words in the sheet.

namespace {

using engine::Color;
using engine::Transform;
using ui_build::Bold;
using ui_build::Label;

// Rows run downwards from 640 in steps of 96. Items take rows 0 to 4, the moves row 5 and the
// bonuses rows 6 to 12, so the last row lies at 640 - 1152 = -512, clear of the apply button at
// -690. A further row needs this sum checked again.
constexpr float kRowHeight = 96;
constexpr float kTopRowY = 640;
const Color kWhite(1, 1, 1, 1);

// A row: its picture, "-" and "+" running down and up, the value between them.
engine::Text* Row(Transform* panel, const std::string& name, const std::string& sprite, int row,
                  std::function<void()> down, std::function<void()> up) {
    const float y = kTopRowY - kRowHeight * static_cast<float>(row);
    ui_build::Picture(panel, name + "Picture", sprite, {80, 80}, {-300, y});
    engine::Button* minus =
        ui_build::IconButton(panel, name + "Down", "Button_Red", "Glyph_Minus", {-60, y});
    minus->transform()->SetLocalScale({0.7f, 0.7f, 1});
    minus->onClick.AddListener(std::move(down));
    engine::Text* value = Bold(Label(panel, name + "Value", "0", 40, {180, 80}, {90, y}, kWhite));
    engine::Button* plus =
        ui_build::IconButton(panel, name + "Up", "Button_Green", "Glyph_Plus", {240, y});
    plus->transform()->SetLocalScale({0.7f, 0.7f, 1});
    plus->onClick.AddListener(std::move(up));
    return value;
}

} // namespace

Tmp_ItemSetting* Tmp_ItemSetting::Create(engine::Transform* parent,
                                         S_FlowController_OnceGame* flow) {
    engine::GameObject* root = engine::GameObject::Create("ItemSetting", parent);
    root->AddComponent<engine::RectTransform>()->Stretch();
    // Switched off before the component is added, since Awake writes to the texts and hides the
    // panel, and neither is set yet.
    root->SetActive(false);
    auto* setting = root->AddComponent<Tmp_ItemSetting>();
    setting->flow = flow;

    engine::GameObject* panel =
        ui_build::Child(root->transform(), "ItemSettingPanel", {960, 1560}, {0, 0});
    ui_build::AddImage(panel, "Shape_White", Color(0.1f, 0.12f, 0.2f, 0.94f));
    setting->panel = panel;
    Transform* p = panel->transform();
    // The buttons keep this reference and not the raw pointer, and each click tests it before
    // acting.
    engine::Ref<Tmp_ItemSetting> self = setting;
    // Wraps an action on the panel into a callable without arguments, the form Row expects, so the
    // test for a living panel is written once.
    auto on = [self](auto action) {
        return [self, action] {
            if (Tmp_ItemSetting* s = self.get())
                action(*s);
        };
    };

    // Must follow the values of ItemType, because the position serves both as the text's slot and
    // as the index the clicks cast back. Position 2 gives the picture "Item_BlockShuffle",
    // countText[2] and ClickUp(2). A name also has to match its sprite.
    constexpr const char* kItemNames[] = {"Destroy1Block", "ChangeColor", "BlockShuffle",
                                          "DestroyAll1Color", "Refill"};
    for (int i = 0; i < kItemCount; ++i)
        setting->countText[static_cast<std::size_t>(i)] =
            Row(p, kItemNames[i], std::string("Item_") + kItemNames[i], i,
                on([i](Tmp_ItemSetting& s) { s.ClickDown(i); }),
                on([i](Tmp_ItemSetting& s) { s.ClickUp(i); }));
    setting->remainPopCountText = Row(p, "Moves", "Glyph_Play", kItemCount,
                                      on([](Tmp_ItemSetting& s) { s.ClickPopCountDown(1); }),
                                      on([](Tmp_ItemSetting& s) { s.ClickPopCountUp(1); }));

    // Names and pictures both follow the order of Bonus, as the loop casts its counter to that
    // type. Counter 5 is All and lands in row 5 + 1 + 5 = 11.
    constexpr const char* kBonusNames[] = {"RedBonus",    "BlueBonus", "YellowBonus", "GreenBonus",
                                           "PurpleBonus", "AllBonus",  "RemainBonus"};
    const std::string kBonusPictures[] = {"Block_Red",   "Block_Blue",   "Block_Yellow",
                                          "Block_Green", "Block_Purple", "Block_All",
                                          "Icon_Crown"};
    constexpr int kBonusStep = 5;
    for (int i = 0; i < kBonusCount; ++i) {
        const auto which = static_cast<Bonus>(i);
        setting->bonusText[static_cast<std::size_t>(i)] =
            Row(p, kBonusNames[i], kBonusPictures[i], kItemCount + 1 + i,
                on([which](Tmp_ItemSetting& s) { s.ClickBonusDown(which, kBonusStep); }),
                on([which](Tmp_ItemSetting& s) { s.ClickBonusUp(which, kBonusStep); }));
    }

    engine::Button* apply =
        ui_build::IconButton(p, "SettingButton", "Button_Yellow", "Glyph_Check", {0, -690});
    apply->onClick.AddListener(on([](Tmp_ItemSetting& s) { s.ClickSetting(); }));

    // Comes last on purpose: Awake then sets the counts to 0, writes them into the finished rows
    // and hides the panel, while the root stays active to listen for the key.
    root->SetActive(true);
    return setting;
}
