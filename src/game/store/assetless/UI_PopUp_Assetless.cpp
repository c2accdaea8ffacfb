/*
 * Runs the notice shown when a currency falls short. Opening it resets the click guard, swaps icon
 * and text to suit the currency passed in, and starts a delayed coroutine that pops the decoration
 * in; disabling it shrinks the decoration again for the next opening. Both buttons share the
 * guard, so whichever is pressed first wins.
 */
#include "game/store/assetless/UI_PopUp_Assetless.h"

#include "game/core/S_PopUpController.h"
#include "game/core/Translate.h"
#include "game/core/widgets/S_ResourceTable.h"

namespace {

constexpr const char* kCoinKey = "코인부족텍스트";
constexpr const char* kGemKey = "보석부족텍스트";
constexpr const char* kHeartKey = "하트가부족해요";
constexpr const char* kKeyKey = "열쇠부족텍스트";

std::string SpriteOf(const S_ResourceTable& table, AssetType assetType) {
    switch (assetType) {
    case AssetType::Coin:
        return table.coinSprite;
    case AssetType::Gem:
        return table.gemSprite;
    case AssetType::Heart:
        return table.heartSprite;
    case AssetType::Key:
        return table.keySprite;
    }
    // A value outside the four currencies gives an empty sprite name, whereas ContentKey falls
    // back to the coin text.
    return {};
}

} // namespace

const char* UI_PopUp_Assetless::ContentKey(AssetType assetType) {
    switch (assetType) {
    case AssetType::Coin:
        return kCoinKey;
    case AssetType::Gem:
        return kGemKey;
    case AssetType::Heart:
        return kHeartKey;
    case AssetType::Key:
        return kKeyKey;
    }
    return kCoinKey;
}

void UI_PopUp_Assetless::Awake() {
    UI_PopUp::Awake();
    onOpenEventWithData.Subscribe([this](const std::any& data) { OpenPopUp(data); });
}

void UI_PopUp_Assetless::OpenPopUp(const std::any& sendData) {
    isClicked = false;
    UI_PopUp::OpenPopUp(sendData);
    // Every currency names itself, so the text never shows a currency of an earlier opening.
    if (const auto* type = std::any_cast<AssetType>(&sendData)) {
        // The pointer form of any_cast yields null for empty data or another type instead of
        // throwing, so in that case picture and text stay as they were.
        if (engine::Image* image = assetImage.get())
            if (const S_ResourceTable* table = S_ResourceTable::Instance())
                image->sprite = SpriteOf(*table, *type);
        if (engine::Text* text = contentText.get())
            text->text = Translate::Text(ContentKey(*type));
    }
    StartCoroutine(ShowDeco());
}

engine::Routine UI_PopUp_Assetless::ShowDeco() {
    co_await engine::WaitForSeconds{kDecoDelay};
    // Looked up after the wait, since the decoration may have gone in the meantime. With both
    // constants at 0.2 it reaches full size about 0.4 seconds after opening.
    if (engine::Transform* deco = topDeco.get()) {
        engine::Tween::Kill(deco);
        engine::Tween::Scale(deco, engine::Vector3::one(), kDecoDuration)
            .SetEase(engine::Ease::OutBack);
    }
}

void UI_PopUp_Assetless::OnDisable() {
    if (engine::Transform* deco = topDeco.get()) {
        // A tween still running would go on scaling the decoration after the reset to zero.
        engine::Tween::Kill(deco);
        deco->SetLocalScale(engine::Vector3::zero());
    }
}

void UI_PopUp_Assetless::ClickClosePopUp() {
    if (isClicked)
        return;
    // Set before closing starts, so a second press during the closing is ignored; OpenPopUp clears
    // it.
    isClicked = true;
    ClosePopUp();
}

void UI_PopUp_Assetless::ClickGoStore() {
    // A second press while closing would open the store once more.
    if (isClicked)
        return;
    isClicked = true;
    ClosePopUp();
    if (ILobbyScreen* screen = lobby.get())
        screen->ClickBuyAsset();
    else if (S_PopUpController* popUps = S_PopUpController::Instance())
        popUps->OpenPopUp("Store", std::any(kStoreFocusAsset));
}
