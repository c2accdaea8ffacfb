#pragma once
#include <any>
#include <string>

#include "engine/Engine.h"
#include "engine/ui/ScrollRect.h"
#include "game/core/UI_SlidePopUp.h"
#include "game/core/data/ItemEnums.h"

class UI_StoreItemElement;

// "Furniture": the furniture shop. Brand tabs along a horizontal strip over one vertical
// scroll; each tab shows its brand's card list (UI_StoreItemContoller). Opened without data.
class UI_PopUp_Furniture : public UI_SlidePopUp {
public:
    static constexpr const char* kPopUpId = "Furniture";
    // The brand whose first card the buying tutorial drives.
    static constexpr BrandType kTutorialBrand = BrandType::Brand0;

    engine::Ref<engine::ScrollRect> scrollRect;      // vertical
    engine::Ref<engine::ScrollRect> brandScrollRect; // the brand strip
    engine::Ref<engine::Transform> tutorialBrandItemList;

    // Scrolls to the top and the strip to its left end, then slides in; the data is ignored.
    void OpenPopUp(const std::any& sendData = {}) override;

    // The first card of the tutorial's brand and that card's plain skill text.
    UI_StoreItemElement* GetTutorialStoreItemElement() const;
    engine::Transform* GetTutorialStoreItemElementEffectText() const;

    // Builds the shop below `popUpsParent` (under the scene's S_PopUpController): the close
    // button "Panel/CloseButton", tabs "Panel/Brands/Viewport/Content/Tab<n>", lists
    // "Panel/Scroll/Viewport/Content/Brand<n>".
    static UI_PopUp_Furniture* Create(engine::Transform* popUpsParent);
};
