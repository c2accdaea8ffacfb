/*
 * Keeps the lobby settings card in step with the stored settings and passes its button taps on.
 * Start fills in what is settled once per instance, the uid and the account-link state, while
 * OpenPopUp re-reads the switches and the language at every opening. Each switch handler flips the
 * stored value and draws its marks from the value the flip returns, so the picture follows the
 * store. A language change instead ends in a reload of the scene.
 */
#include "game/lobby/popups/UI_PopUp_LobbySetting.h"

#include "engine/services/Application.h"
#include "game/backend/firebase/FirebaseAuthManager.h"
#include "game/core/M_GameManager.h"
#include "game/core/Translate.h"
#include "game/core/VarList.h"
#include "game/core/lang/LanguageManager.h"
#include "game/core/widgets/UI_ImageChanger.h"
#include "game/lobby/S_LobbyUIController.h"
#include "game/lobby/popups/SettingStore.h"
#include "game/store/shop/StoreKit.h"

using setting_store::ShowMarks;

namespace {

void Show(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (auto* g = go.get())
        g->SetActive(shown);
}

// A free function that captures nothing, so it can be handed over as a callback and still be
// called after the pop-up is gone.
void ReloadLobby() {
    if (auto* game = M_GameManager::Instance())
        game->ChangeScene("Lobby");
}

} // namespace

void UI_PopUp_LobbySetting::Start() {
    if (auto* text = uidText.get())
        text->text = "UID : " + VarList::GetUid();
    UI_PopUp::Start();
    // The stored sign-in type decides between two objects in the same place: an anonymous player
    // gets the link offer, anyone else the linked mark. OpenPopUp does not read it again.
    const bool isAnonymous =
        FirebaseAuthManager::StoredSignedInType() == FirebaseAuthManager::eSignInType::Anonymous;
    Show(linkingButton, isAnonymous);
    Show(linkedButton, !isAnonymous);
    Show(googlePlayIcon, true);
    Show(gameCenterIcon, false);
}

void UI_PopUp_LobbySetting::OpenPopUp(const std::any& sendData) {
    UI_PopUp::OpenPopUp(sendData);
    ShowMarks(sfxOnObject, sfxOffObject, setting_store::IsOnSFX());
    ShowMarks(bgmOnObject, bgmOffObject, setting_store::IsOnBGM());
    ShowMarks(colorBlindModeOnObject, colorBlindModeOffObject, setting_store::IsOnColorBlindMode());
    if (auto* languages = LanguageManager::Instance())
        ShowLanguage(languages->language);
}

// Goes over all four buttons, so choosing one also turns the former one off. An unassigned changer
// is skipped.
void UI_PopUp_LobbySetting::ShowLanguage(LanguageType language) {
    const std::pair<UI_ImageChanger*, LanguageType> buttons[] = {
        {koImageChanger.get(), LanguageType::ko},
        {enImageChanger.get(), LanguageType::en},
        {jpImageChanger.get(), LanguageType::jp},
        {cnImageChanger.get(), LanguageType::cn}};
    for (auto [changer, type] : buttons)
        if (changer)
            changer->ChangeImage(type == language);
}

void UI_PopUp_LobbySetting::OnOffSfx() {
    ShowMarks(sfxOnObject, sfxOffObject, setting_store::FlipSFX());
}

void UI_PopUp_LobbySetting::OnOffBgm() {
    ShowMarks(bgmOnObject, bgmOffObject, setting_store::FlipBGM());
}

void UI_PopUp_LobbySetting::OnOffColorBlindMode() {
    ShowMarks(colorBlindModeOnObject, colorBlindModeOffObject, setting_store::FlipColorBlindMode());
}

// The order matters: the language must be stored before the reload, because the rebuilt lobby
// takes its texts from it. With a lobby controller the reload is passed to the fade as its
// callback; without one it runs at once, so the change still takes effect.
void UI_PopUp_LobbySetting::ChangeLanguage(LanguageType language) {
    ShowLanguage(language);
    if (auto* languages = LanguageManager::Instance())
        languages->ChangeLanguage(language);
    if (S_LobbyUIController* scene = lobby.get())
        scene->ControlActiveFadeImage(true, &ReloadLobby);
    else
        ReloadLobby();
}

void UI_PopUp_LobbySetting::ClickUID() {
    // Copies the bare uid, without the "UID : " prefix that the label shows.
    engine::Application::SetClipboardText(VarList::GetUid());
    store_kit::OpenPopUp("SimpleNotice", std::any(Translate::Text("코드복사텍스트")));
}

void UI_PopUp_LobbySetting::ClickCredit() {
    store_kit::OpenPopUp("Credit");
}

void UI_PopUp_LobbySetting::ClickLinking() {
    if (S_LobbyUIController* scene = lobby.get())
        scene->ClickLinkAuth();
}

void UI_PopUp_LobbySetting::ClickYoutube() {
    if (auto* game = M_GameManager::Instance())
        game->ClickYoutube();
}

void UI_PopUp_LobbySetting::ClickFacebook() {
    if (auto* game = M_GameManager::Instance())
        game->ClickFacebook();
}

void UI_PopUp_LobbySetting::ClickInstagram() {
    if (auto* game = M_GameManager::Instance())
        game->ClickInstagram();
}

void UI_PopUp_LobbySetting::ClickPrivacyPolicy() {
    if (auto* game = M_GameManager::Instance())
        game->ClickPrivacyPolicy();
}
