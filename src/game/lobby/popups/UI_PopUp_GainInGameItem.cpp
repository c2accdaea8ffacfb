/*
 * Shows the picture and name of one in-game item, chosen by the ItemType sent with the opening,
 * and shares the white flash with the furniture pop-up. Data of another type leaves picture and
 * caption untouched, and the pop-up still opens.
 */
#include "game/lobby/popups/UI_PopUp_GainInGameItem.h"

#include "game/core/Translate.h"
#include "game/core/widgets/S_ResourceTable.h"
#include "game/lobby/popups/UI_PopUp_GainFurniture.h"

const char* UI_PopUp_GainInGameItem::NameKey(ItemType type) {
    switch (type) {
    case ItemType::Destroy1Block:
        return "망치";
    case ItemType::ChangeColor:
        return "페인트";
    case ItemType::BlockShuffle:
        return "블럭섞기";
    case ItemType::DestroyAll1Color:
        return "로켓";
    case ItemType::Refill:
        return "블럭채우기";
    case ItemType::None:
        break;
    }
    // Reached for None and for values outside the enum; OpenPopUp then leaves the caption alone.
    return nullptr;
}

void UI_PopUp_GainInGameItem::Awake() {
    UI_PopUp::Awake();
    onOpenEventWithData.Subscribe([this](const std::any& data) { OpenPopUp(data); });
}

void UI_PopUp_GainInGameItem::OpenPopUp(const std::any& sendData) {
    isClicked = false;
    FlashGainCover(fadeImage.get());
    if (const auto* type = std::any_cast<ItemType>(&sendData)) {
        if (engine::Image* thumb = itemThumbnail.get())
            if (const S_ResourceTable* table = S_ResourceTable::Instance()) {
                thumb->sprite = table->InGameItemPicture(*type);
                // Has to follow the sprite change, since the size is taken from the current
                // picture.
                thumb->SetNativeSize();
            }
        if (engine::Text* name = itemNameText.get())
            if (const char* key = NameKey(*type))
                name->text = Translate::Text(key) + " +1";
    }
    UI_PopUp::OpenPopUp(sendData);
}

void UI_PopUp_GainInGameItem::ClosePopUp() {
    if (isClicked)
        return;
    isClicked = true;
    UI_PopUp::ClosePopUp();
}
