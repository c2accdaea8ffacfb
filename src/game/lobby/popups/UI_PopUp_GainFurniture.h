#pragma once
#include <any>

#include "engine/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/UI_PopUp.h"

// "GainFurniture": announces a piece of furniture bought or granted (opened with its item id)
// and tells the game it was acquired: every opening posts BUY_FURNITURE with the id, which
// the store's cards and package panel hear.
class UI_PopUp_GainFurniture : public UI_PopUp {
public:
    static constexpr const char* kPopUpId = "GainFurniture";
    static constexpr float kFlashSeconds = 0.3f;

    engine::Ref<engine::Image> itemBackImage;
    engine::Color builderBrandBackColor{1, 0.87f, 0.62f, 1};
    engine::Ref<engine::Image> itemThumbnail;
    engine::Ref<engine::Text> itemNameText;
    engine::Ref<engine::Image> fadeImage;
    bool isClicked = false; // closed since the last opening

    // `sendData`: the item id (int).
    void OpenPopUp(const std::any& sendData = {}) override;
    // Once per opening.
    void ClosePopUp() override;

    // Builds the pop-up ("Panel/CloseButton") below `popUpsParent`.
    static UI_PopUp_GainFurniture* Create(engine::Transform* popUpsParent);

protected:
    void Awake() override;
};

// Flashes a pop-up's white cover off over 0.3 s, as the gain pop-ups open.
void FlashGainCover(engine::Image* fadeImage);
