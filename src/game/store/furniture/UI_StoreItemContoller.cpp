/*
 * Fills one brand's list by walking the item table once and having the factory make a card for
 * each matching item.
 */
#include "game/store/furniture/UI_StoreItemContoller.h"

#include "game/core/Guard.h"
#include "game/player/M_DataManager.h"
#include "game/store/furniture/UI_StoreItemElement.h"

void UI_StoreItemContoller::Start() {
    Init();
}

void UI_StoreItemContoller::Init() {
    if (built_)
        return;
    // Set ahead of the checks, so a call that fails them is not tried again.
    built_ = true;
    const M_DataManager* data = M_DataManager::Instance();
    ERR_RETURN_IF(!data, "no item table for the shop's brand list");
    ERR_RETURN_IF(!storeItemElementPrefab, "no card template for the shop's brand list");
    for (const auto& [id, info] : data->itemStaticInfo) {
        if (info.brandType != brandType)
            continue;
        UI_StoreItemElement* card = storeItemElementPrefab(transform());
        if (!card)
            continue;
        card->Init(info);
        // Each gem item jumps to the front: gem A, coin B, gem C in the table end up as C, A, B.
        if (info.buyType == BuyType::Gem)
            card->transform()->SetAsFirstSibling();
    }
}
