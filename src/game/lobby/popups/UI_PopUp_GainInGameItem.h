#pragma once
#include <any>

#include "engine/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/UI_PopUp.h"
#include "game/core/board/ItemType.h"

// "GainInGameItem": announces one more permanent in-game item (opened with its ItemType).
class UI_PopUp_GainInGameItem : public UI_PopUp {
public:
    static constexpr const char* kPopUpId = "GainInGameItem";

    engine::Ref<engine::Image> itemThumbnail;
    engine::Ref<engine::Text> itemNameText;
    engine::Ref<engine::Image> fadeImage;
    bool isClicked = false;

    // `sendData`: the ItemType.
    void OpenPopUp(const std::any& sendData = {}) override;
    void ClosePopUp() override;

    // The translation key of an item's name; null for None.
    static const char* NameKey(ItemType type);

    static UI_PopUp_GainInGameItem* Create(engine::Transform* popUpsParent);

protected:
    void Awake() override;
};
