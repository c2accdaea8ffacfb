/*
 * Builds the notice's object tree and connects it to the pop-up component: frame, decoration with
 * the currency icon, two buttons, then the component's references and click handlers. The root is
 * activated last, when everything is wired.
 */
#include "game/store/assetless/UI_PopUp_Assetless.h"

#include "game/core/Translate.h"
#include "game/core/widgets/S_ResourceTable.h"
#include "game/core/widgets/UiBuild.h"

// The missing-currency notice: the currency picture on top, the message, close and the way
// to the store.
UI_PopUp_Assetless* UI_PopUp_Assetless::Create(engine::Transform* parent,
                                               const std::string& popUpId) {
    auto parts = ui_build::BuildNoticeFrame(popUpId, parent, {860, 640});
    // Pulls the message's top edge 170 below its anchor to clear the picture, and its right edge
    // in by 60.
    if (auto* contentRect =
            dynamic_cast<engine::RectTransform*>(parts.content->gameObject()->transform()))
        contentRect->SetOffsetMax({-60, -170});

    engine::GameObject* deco =
        ui_build::Child(parts.panel->transform(), "TopDeco", {200, 200}, {0, -40}, {0.5f, 1});
    // Starts at zero because ShowDeco grows it to full size; the icon inside stretches over it and
    // scales along.
    deco->transform()->SetLocalScale(engine::Vector3::zero());
    engine::GameObject* icon = engine::GameObject::Create("AssetImage", deco->transform());
    auto* iconRect = icon->AddComponent<engine::RectTransform>();
    iconRect->Stretch();
    auto* image = icon->AddComponent<engine::Image>();
    // Keeps the picture from catching presses.
    image->raycastTarget = false;
    // Only a starting picture; opening with a currency replaces it.
    if (const S_ResourceTable* table = S_ResourceTable::Instance())
        image->sprite = table->coinSprite;

    engine::Button* close = ui_build::AddCloseButton(parts.panel);
    engine::Button* store =
        ui_build::AddNoticeButton(parts.panel, "StoreButton", 0, Translate::Text("상점가기"));

    auto* popUp = ui_build::AttachPopUp<UI_PopUp_Assetless>(parts, popUpId);
    popUp->topDeco = deco->transform();
    popUp->contentText = parts.content;
    popUp->assetImage = image;
    ui_build::OnClick(close, popUp, &UI_PopUp_Assetless::ClickClosePopUp);
    ui_build::OnClick(store, popUp, &UI_PopUp_Assetless::ClickGoStore);
    parts.root->SetActive(true);
    return popUp;
}
