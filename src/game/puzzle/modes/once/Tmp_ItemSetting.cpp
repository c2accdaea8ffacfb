/*
 * Holds a working copy of the game's numbers for a developer to edit. Opening the panel refills
 * the copy from the flow, an item step is written through to the flow straight away, and bonus
 * steps wait in the copy until ClickSetting passes them on and closes the panel. The flow's colour
 * bonuses contain the all-colour part and the panel's do not, so ReadFlow subtracts it and
 * ClickSetting adds it back; the two must change together.
 */
#include "game/puzzle/modes/once/Tmp_ItemSetting.h"

#include <algorithm>
#include <string>

#include "engine/input/Input.h"
#include "game/core/EventManager.h"
#include "game/core/Guard.h"
#include "game/puzzle/modes/once/S_FlowController_OnceGame.h"

namespace {

// The panel's colour rows in the order of Bonus.
constexpr BlockType kBonusColours[] = {BlockType::Red, BlockType::Blue, BlockType::Yellow,
                                       BlockType::Green, BlockType::Purple};
// The order here does not affect the texts, which UpdateText finds by the type's own value.
constexpr ItemType kItems[] = {ItemType::BlockShuffle, ItemType::ChangeColor,
                               ItemType::Destroy1Block, ItemType::DestroyAll1Color,
                               ItemType::Refill};

// The five colours come first in Bonus, so a position in kBonusColours is also the colour's
// position in the bonus array.
std::size_t At(Tmp_ItemSetting::Bonus which) {
    return static_cast<std::size_t>(which);
}

} // namespace

void Tmp_ItemSetting::Awake() {
    // Every type gets an entry here because ReadFlow only refills existing entries and StepItem
    // refuses a type it cannot find.
    itemCount.Clear();
    for (ItemType type : kItems)
        itemCount.TryAdd(type, SecureInt(0));
    popCount = 0;
    UpdateText();
    UpdatePopCountText();
    if (panel)
        panel->SetActive(false);
}

void Tmp_ItemSetting::Update() {
    // The key is polled by this component and not by the panel object, so it still works while the
    // panel is hidden.
    if (engine::Input::GetKeyDown(engine::KeyCode::F2))
        ControlActive(!IsActive());
}

bool Tmp_ItemSetting::IsActive() const {
    return panel && panel->activeSelf();
}

void Tmp_ItemSetting::ControlActive(bool isActive) {
    ERR_RETURN_IF(!panel, "no panel object set");
    // Read on opening only. Bonus edits that were not applied are therefore lost when the panel is
    // closed and opened again.
    if (isActive)
        ReadFlow();
    panel->SetActive(isActive);
}

void Tmp_ItemSetting::ReadFlow() {
    const S_FlowController_OnceGame* game = flow.get();
    ERR_RETURN_IF(!game, "no one-off flow to read");
    for (auto& [type, count] : itemCount) {
        const SecureInt* now = game->ItemCount().Find(type);
        count = now ? int(*now) : 0;
    }
    bonus[At(Bonus::Remain)] = game->RemainBlockBonusScore();
    // Must be read before the colours, which are worked out from it: with 10 for all and 30 for
    // red in the flow, the panel shows red as 20.
    bonus[At(Bonus::All)] = game->AllBlockBonusScore();
    for (std::size_t i = 0; i < std::size(kBonusColours); ++i) {
        const int* colour = game->BlockBonusScore().Find(kBonusColours[i]);
        bonus[i] = (colour ? *colour : 0) - bonus[At(Bonus::All)];
    }
    UpdateText();
    UpdatePopCountText();
    UpdateBonusText();
}

void Tmp_ItemSetting::ClickUp(int index) {
    StepItem(index, 1);
}

void Tmp_ItemSetting::ClickDown(int index) {
    StepItem(index, -1);
}

void Tmp_ItemSetting::StepItem(int index, int step) {
    // The button's index is cast unchecked; the lookup below turns away a value that is no item.
    // The count stops at 0, as the flow ignores negative counts.
    const auto type = static_cast<ItemType>(index);
    SecureInt* count = itemCount.Find(type);
    ERR_RETURN_IF(!count, "no item of index " + std::to_string(index));
    *count = std::max(0, int(*count) + step);
    if (S_FlowController_OnceGame* game = flow.get())
        game->UpdateItemCount(type, int(*count));
    UpdateText();
}

void Tmp_ItemSetting::ClickPopCountUp(int count) {
    popCount += count;
    UpdatePopCountText();
}

void Tmp_ItemSetting::ClickPopCountDown(int count) {
    popCount = std::max(0, popCount - count);
    UpdatePopCountText();
}

void Tmp_ItemSetting::ClickBonusUp(Bonus which, int count) {
    bonus[At(which)] += count;
    UpdateBonusText();
}

void Tmp_ItemSetting::ClickBonusDown(Bonus which, int count) {
    // Stops at 0: a bonus of 3 lowered by 5 becomes 0, not -2.
    bonus[At(which)] = std::max(0, bonus[At(which)] - count);
    UpdateBonusText();
}

void Tmp_ItemSetting::ClickSetting() {
    S_FlowController_OnceGame* game = flow.get();
    ERR_RETURN_IF(!game, "no one-off flow to apply the panel to");
    const int all = bonus[At(Bonus::All)];
    OrderedTable<BlockType, int> colours;
    // Adds the shared part back: red 20 with 10 for all goes out as 30. Raising the all-colour
    // bonus by 5 thus raises each colour by 5 too.
    for (std::size_t i = 0; i < std::size(kBonusColours); ++i)
        colours.TryAdd(kBonusColours[i], bonus[i] + all);
    game->SetSkillBonuses(colours, all, bonus[At(Bonus::Remain)]);

    using VarnelLibrary::EventSystem::EventManager;
    // The bonuses are already in force at this point, so a missing event bus costs only the
    // buttons' refresh, and the panel closes either way.
    if (EventManager* events = EventManager::Instance())
        events->PostNotification<EVENT_TYPE::INIT_ITEM_COUNT>(this, itemCount);
    else
        Debug::LogError("Tmp_ItemSetting: no event bus; the item buttons keep their counts");
    ControlActive(false);
}

void Tmp_ItemSetting::UpdateText() {
    for (const auto& [type, count] : itemCount) {
        const auto index = static_cast<std::size_t>(type);
        if (index < countText.size() && countText[index])
            countText[index]->text = std::to_string(int(count));
    }
}

void Tmp_ItemSetting::UpdatePopCountText() {
    if (remainPopCountText)
        remainPopCountText->text = std::to_string(popCount);
}

void Tmp_ItemSetting::UpdateBonusText() {
    for (std::size_t i = 0; i < bonusText.size(); ++i)
        if (bonusText[i])
            bonusText[i]->text = std::to_string(bonus[i]);
}
