#pragma once
#include <array>

#include "engine/Engine.h"
#include "engine/ui/Text.h"
#include "game/player/saves/C_OnGoingOnceGame.h"

class S_FlowController_OnceGame;

// The developer's item panel of the one-off game, hidden until F2: it shows the running
// game's item counts and furniture bonuses, raises and lowers them, and applies them. An item
// count changes in the game at once (through the flow's UpdateItemCount); the bonuses and the
// buttons' counts take effect with ClickSetting. Nothing in the game depends on it.
class Tmp_ItemSetting : public engine::Component {
public:
    // The bonuses the panel edits; a colour's value leaves out the all-colour part.
    enum class Bonus { Red, Blue, Yellow, Green, Purple, All, Remain };
    static constexpr int kBonusCount = 7;
    static constexpr int kItemCount = 5;

    // --- scene references ---
    engine::Ref<S_FlowController_OnceGame> flow;
    engine::Ref<engine::GameObject> panel;
    // By ItemType value: Destroy1Block 0, ChangeColor 1, BlockShuffle 2, DestroyAll1Color 3,
    // Refill 4.
    std::array<engine::Ref<engine::Text>, kItemCount> countText;
    engine::Ref<engine::Text> remainPopCountText;
    std::array<engine::Ref<engine::Text>, kBonusCount> bonusText;

    // --- state ---
    OnceItemCountList itemCount;
    int popCount = 0;
    std::array<int, kBonusCount> bonus{};

    void ControlActive(bool isActive);
    bool IsActive() const;

    void ClickUp(int index);
    void ClickDown(int index);
    void ClickPopCountUp(int count);
    void ClickPopCountDown(int count);
    void ClickBonusUp(Bonus which, int count);
    void ClickBonusDown(Bonus which, int count);
    void ClickRedBlockAddCountUp(int count) { ClickBonusUp(Bonus::Red, count); }
    void ClickRedBlockAddCountDown(int count) { ClickBonusDown(Bonus::Red, count); }
    void ClickBlueBlockAddCountUp(int count) { ClickBonusUp(Bonus::Blue, count); }
    void ClickBlueBlockAddCountDown(int count) { ClickBonusDown(Bonus::Blue, count); }
    void ClickYellowBlockAddCountUp(int count) { ClickBonusUp(Bonus::Yellow, count); }
    void ClickYellowBlockAddCountDown(int count) { ClickBonusDown(Bonus::Yellow, count); }
    void ClickGreenBlockAddCountUp(int count) { ClickBonusUp(Bonus::Green, count); }
    void ClickGreenBlockAddCountDown(int count) { ClickBonusDown(Bonus::Green, count); }
    void ClickPurpleBlockAddCountUp(int count) { ClickBonusUp(Bonus::Purple, count); }
    void ClickPurpleBlockAddCountDown(int count) { ClickBonusDown(Bonus::Purple, count); }
    void ClickAllBlockAddCountUp(int count) { ClickBonusUp(Bonus::All, count); }
    void ClickAllBlockAddCountDown(int count) { ClickBonusDown(Bonus::All, count); }
    void ClickRemainBlockAddCountUp(int count) { ClickBonusUp(Bonus::Remain, count); }
    void ClickRemainBlockAddCountDown(int count) { ClickBonusDown(Bonus::Remain, count); }
    // Applies the bonuses, hands the counts to the item buttons (INIT_ITEM_COUNT) and hides.
    void ClickSetting();

    void UpdateText();
    void UpdatePopCountText();
    void UpdateBonusText();

    // Builds the panel ("ItemSettingPanel", hidden) under `parent`, reading and writing `flow`.
    static Tmp_ItemSetting* Create(engine::Transform* parent, S_FlowController_OnceGame* flow);

protected:
    void Awake() override;
    void Update() override;

private:
    // Reads the flow's counts and bonuses into the panel.
    void ReadFlow();
    // One item more or less (never below 0), in the panel and in the game.
    void StepItem(int index, int step);
};
