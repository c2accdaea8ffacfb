#pragma once
#include <array>

#include "engine/Engine.h"
#include "game/core/EVENT_TYPE.h"
#include "game/core/SceneLink.h"
#include "game/core/board/BlockType.h"
#include "game/core/board/ItemType.h"
#include "game/puzzle/modes/items/IItemScreen.h"
#include "game/puzzle/modes/once/OnceSceneParts.h"

class O_Board;

// The colour picker of the colour-change item: laid out beside the chosen block, on
// the side of the screen with more room, offering the colours in play but the block's
// own. It closes on any armed item other than the colour change, and on its use.
class UI_ChangeColorPanel : public engine::Component, public IOnceColorPicker {
public:
    static constexpr int kColorCount = 5; // Red, Blue, Yellow, Green, Purple

    // --- scene references ---
    engine::Ref<O_Board> board;
    engine::Ref<engine::GameObject> rightPanel, leftPanel;
    std::array<engine::Ref<engine::GameObject>, kColorCount> rightColorButtons, leftColorButtons;
    // The interface that closes the picker (set by the scene builder).
    template <class T> void SetUI(T* screen) { ui_.Set(screen); }

    // The picker under `parent`, both layouts built, hidden until the board opens it.
    static UI_ChangeColorPanel* Create(engine::Transform* parent, O_Board* board);

    void OnEvent(EVENT_TYPE eventType, engine::Object* sender, const ItemType& itemType);
    void Init(engine::Vector3 screenPos, BlockType focusColor) override;
    void ClickChangeColor(int targetColor);
    void UseItem(ItemType itemType);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Listen(bool add);
    SceneLink<IItemScreen> ui_;
    bool listening_ = false;
};
