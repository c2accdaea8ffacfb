#pragma once
#include <functional>

#include "engine/Engine.h"
#include "engine/ui/Text.h"
#include "game/core/AssetType.h"
#include "game/store/shop/StoreKit.h"

class UI_PopUp_Furniture;
class C_ItemStaticInfo;

// The lobby tutorial's purchase step: a guided button of its own buys the tutorial item
// (VarList::tutorialBuyItemId) by the furniture shop's rules (network, balance, confirmation,
// one batch of writes) and, once saved, moves the tutorial on. No purchase sound and no
// "GainFurniture": the tutorial's next panels say what happened.
class UI_TutorialBuyItemPanel : public engine::Component {
public:
    engine::Ref<UI_PopUp_Furniture> popUpFurnuture;
    engine::Ref<engine::Text> tutorialItemPriceText;
    // The sequencer's NextTutorial, set by the scene builder (the tutorial lives above).
    std::function<void()> nextTutorial;
    const C_ItemStaticInfo* itemInfo = nullptr; // known one frame after the panel shows

    void ClickBuyItem();
    // The writes, after the confirmation: the piece, the furniture achievements and the
    // payment, which sends them as one batch.
    void BuyItem(AssetType assetType, int price);

protected:
    void OnEnable() override;

private:
    engine::Routine SetUp();

    store_kit::CoverHooks cover_;
};

// The tutorial's step that points at the tutorial card's effect text: its cover moves there
// whenever the step shows.
class UI_TutorialShowFurnitureEffectPanel : public engine::Component {
public:
    engine::Ref<UI_PopUp_Furniture> popUpFurnuture;
    engine::Ref<engine::Transform> coverObject;

protected:
    void OnEnable() override;
};
