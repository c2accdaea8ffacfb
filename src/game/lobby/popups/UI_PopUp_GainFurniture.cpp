/*
 * Fills the card from an item id, announces the purchase and lets the base class open the pop-up.
 * The id is looked up in the data manager's item table; with no match the pop-up still opens, with
 * a white plate and an error in the log.
 */
#include "game/lobby/popups/UI_PopUp_GainFurniture.h"

#include <string>

#include "game/core/EventManager.h"
#include "game/core/Guard.h"
#include "game/core/Translate.h"
#include "game/player/M_DataManager.h"

void FlashGainCover(engine::Image* fadeImage) {
    if (!fadeImage)
        return;
    fadeImage->gameObject()->SetActive(true);
    fadeImage->color = engine::Color::white();
    // Ends a fade still running from an earlier opening, which would otherwise compete with the
    // new one. SetTarget below is what lets this call find it.
    engine::Tween::Kill(fadeImage);
    engine::Tween::Fade(fadeImage, 0, UI_PopUp_GainFurniture::kFlashSeconds).SetTarget(fadeImage);
}

void UI_PopUp_GainFurniture::Awake() {
    UI_PopUp::Awake();
    onOpenEventWithData.Subscribe([this](const std::any& data) { OpenPopUp(data); });
}

void UI_PopUp_GainFurniture::OpenPopUp(const std::any& sendData) {
    isClicked = false;
    FlashGainCover(fadeImage.get());
    // The pointer form of any_cast gives null for empty or differently typed data instead of
    // throwing. The event below needs only the id, not a matching item.
    const int* itemId = std::any_cast<int>(&sendData);
    const M_DataManager* data = M_DataManager::Instance();
    const C_ItemStaticInfo* item = itemId && data ? data->itemStaticInfo.Find(*itemId) : nullptr;
    if (itemId)
        if (auto* events = VarnelLibrary::EventSystem::EventManager::Instance())
            events->PostNotification<EVENT_TYPE::BUY_FURNITURE>(this, *itemId);
    if (engine::Image* back = itemBackImage.get())
        back->color = item && item->brandType == BrandType::Brand0 ? builderBrandBackColor
                                                                   : engine::Color::white();
    if (engine::Image* thumb = itemThumbnail.get()) {
        thumb->sprite = item ? item->ThumbnailSprite() : std::string();
        thumb->SetNativeSize();
    }
    if (engine::Text* name = itemNameText.get()) {
        std::string text = Translate::Text("가구획득텍스트");
        const std::string itemName = item ? item->ItemName() : std::string();
        // Replaces the first "&x" only: "Got &x!" with "Chair" becomes "Got Chair!". A text
        // without the mark stays as it is.
        if (auto at = text.find("&x"); at != std::string::npos)
            text.replace(at, 2, itemName);
        name->text = text;
    }
    if (!item)
        Debug::LogError("GainFurniture: no item " + (itemId ? std::to_string(*itemId) : "id"));
    UI_PopUp::OpenPopUp(sendData);
}

void UI_PopUp_GainFurniture::ClosePopUp() {
    if (isClicked)
        return;
    isClicked = true;
    UI_PopUp::ClosePopUp();
}
