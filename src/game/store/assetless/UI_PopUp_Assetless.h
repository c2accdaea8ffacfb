#pragma once
#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/AssetType.h"
#include "game/core/UI_PopUp.h"

// "Assetless": a paid action found too little of a currency. Names the missing currency
// with its icon and offers the way to the store's currency packs.
class UI_PopUp_Assetless : public UI_PopUp {
public:
    static constexpr float kDecoDelay = 0.2f;
    static constexpr float kDecoDuration = 0.2f;

    // Opens the store on its currency packs; the scene builder sets it (in the lobby, the
    // lobby's ClickBuyAsset).
    std::function<void()> goStore;

    engine::Ref<engine::Transform> topDeco; // pops in after the opening
    engine::Ref<engine::Text> contentText;
    engine::Ref<engine::Image> assetImage;
    bool isClicked = false; // one button press per opening

    // `sendData` is the AssetType that is short; anything else shows the pop-up as it was.
    void OpenPopUp(const std::any& sendData = {}) override;
    void ClickClosePopUp();
    void ClickGoStore();

    // The translation key naming a missing currency.
    static const char* ContentKey(AssetType assetType);

    // Builds the pop-up ("Panel/CloseButton", "Panel/StoreButton") below `parent`, which
    // must lie under the scene's S_PopUpController and a canvas.
    static UI_PopUp_Assetless* Create(engine::Transform* parent,
                                      const std::string& popUpId = "Assetless");

protected:
    void Awake() override;
    void OnDisable() override;

private:
    engine::Routine ShowDeco();
};
