/*
 * Opens the furniture shop with both scrolls at their starting ends, and finds the card and the
 * skill text that the tutorial points at.
 */
#include "game/store/furniture/UI_PopUp_Furniture.h"

#include "engine/ui/Canvas.h"

#include "game/store/furniture/UI_StoreItemElement.h"

void UI_PopUp_Furniture::OpenPopUp(const std::any& sendData) {
    UI_SlidePopUp::OpenPopUp(sendData);
    // The positions are read against the lists as they are laid out now.
    engine::Canvas::UpdateCanvases();
    if (engine::ScrollRect* scroll = scrollRect.get())
        scroll->SetVerticalNormalizedPosition(1);
    if (engine::ScrollRect* brands = brandScrollRect.get())
        brands->SetHorizontalNormalizedPosition(0);
}

UI_StoreItemElement* UI_PopUp_Furniture::GetTutorialStoreItemElement() const {
    // Children are the cards in display order, so child 0 is whichever card stands first now. The
    // result is null while the list is unset or still empty, and callers must allow for that.
    engine::Transform* list = tutorialBrandItemList.get();
    if (!list || list->childCount() == 0)
        return nullptr;
    return list->GetChild(0)->gameObject()->GetComponent<UI_StoreItemElement>();
}

engine::Transform* UI_PopUp_Furniture::GetTutorialStoreItemElementEffectText() const {
    UI_StoreItemElement* card = GetTutorialStoreItemElement();
    engine::Text* text = card ? card->effectText.get() : nullptr;
    return text ? text->transform() : nullptr;
}
