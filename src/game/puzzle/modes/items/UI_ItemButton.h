#pragma once
#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/EVENT_TYPE.h"
#include "game/core/SceneLink.h"
#include "game/core/board/ItemType.h"
#include "game/player/saves/C_OnGoingOnceGame.h"
#include "game/puzzle/modes/items/IItemScreen.h"
#include "game/puzzle/modes/once/OnceSceneParts.h"

class O_Board;

// One in-game item's button: shows the item's count for this game and arms or
// disarms the item on the board through the event bus. At most one button is armed,
// because every armed button switches off when it hears another item armed.
class UI_ItemButton : public engine::Component, public IOnceItemButton {
public:
    // --- scene references ---
    engine::Ref<O_Board> board;
    engine::Ref<engine::Image> buttonImage;
    engine::Ref<engine::Transform> iconImageTrans;
    engine::Ref<engine::Transform> countTextTrans;
    engine::Ref<engine::Text> countText;
    // The interface showing the item's description (set by the scene builder).
    template <class T> void SetUI(T* screen) { ui_.Set(screen); }
    ItemType itemType = ItemType::None;

    // --- state ---
    bool isNowUsing = false;
    int itemCount = 0;

    // Where a spent count goes (after every use, the free shuffle's too); the scene builder
    // points it at the one-off flow controller.
    std::function<void(ItemType, int)> countSpent;

    // A button with its picture, icon and count under `parent`, bound to ClickButton.
    static UI_ItemButton* Create(engine::Transform* parent, ItemType itemType, O_Board* board,
                                 engine::Vector2 anchoredPos = {0, 0});

    // The description's translation key; empty for a value outside the items.
    static const char* DescriptionKey(ItemType itemType);

    // INIT_ITEM_COUNT hands out the counts; USE_ITEM and REDUCE_ITEM_COUNT name an item.
    void OnEvent(EVENT_TYPE eventType, engine::Object* sender, const OnceItemCountList& counts);
    void OnEvent(EVENT_TYPE eventType, engine::Object* sender, const ItemType& item);
    void ClickButton();
    void InitItemCount(const OnceItemCountList& counts);
    void UseItem(ItemType usedType);
    void ReduceItemCount(ItemType reducedType);
    void UpdateItemCountText();
    void ControlActiveButton(bool isActive);

    void ActiveShow() override;
    engine::Routine Active();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Listen(bool add);

    // Whether this button armed its item last. A shuffle armed by someone else (the
    // free shuffle) is reported spent by the board too, but it uses up no owned item: its
    // count is handed on unchanged.
    bool armedHere_ = false;
    bool listening_ = false;
    SceneLink<IItemScreen> ui_;
};
