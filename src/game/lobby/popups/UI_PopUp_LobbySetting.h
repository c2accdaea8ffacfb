#pragma once
#include <string>

#include "engine/Engine.h"
#include "engine/ui/Text.h"
#include "game/core/UI_PopUp.h"
#include "game/core/lang/LanguageType.h"

class S_LobbyUIController;
class UI_ImageChanger;

// "LobbySetting": effect sound, music and colour-blind switches (the same stored settings as
// the puzzle scenes' copy), the four languages, the player's uid, the account link, the
// credits and the maker's pages.
class UI_PopUp_LobbySetting : public UI_PopUp {
public:
    static constexpr const char* kPopUpId = "LobbySetting";

    engine::Ref<engine::GameObject> bgmOnObject, bgmOffObject;
    engine::Ref<engine::GameObject> sfxOnObject, sfxOffObject;
    engine::Ref<engine::GameObject> colorBlindModeOnObject, colorBlindModeOffObject;
    engine::Ref<UI_ImageChanger> koImageChanger, enImageChanger, jpImageChanger, cnImageChanger;
    engine::Ref<engine::Text> uidText;
    engine::Ref<engine::GameObject> linkingButton, linkedButton;
    engine::Ref<engine::GameObject> googlePlayIcon, gameCenterIcon;
    // Set by the scene builder: the fade before a language reload, and the account link.
    engine::Ref<S_LobbyUIController> lobby;

    void OpenPopUp(const std::any& sendData = {}) override;

    void OnOffSfx();
    void OnOffBgm();
    // The lobby's copy tells nobody: no board is in play here.
    void OnOffColorBlindMode();
    // Stores the language and reloads the lobby behind its fade, even for the current one,
    // so every text is drawn again in it.
    void ClickChangeKorean() { ChangeLanguage(LanguageType::ko); }
    void ClickChangeEnglish() { ChangeLanguage(LanguageType::en); }
    void ClickChangeJapanese() { ChangeLanguage(LanguageType::jp); }
    void ClickChangeChinese() { ChangeLanguage(LanguageType::cn); }
    void ClickUID();
    void ClickCredit();
    void ClickLinking();
    void ClickYoutube();
    void ClickFacebook();
    void ClickInstagram();
    void ClickPrivacyPolicy();

    // Builds the pop-up below `parent`, which must lie under the scene's S_PopUpController
    // and a canvas: rows "SfxRow", "BgmRow", "ColorBlindModeRow"; buttons "KoButton",
    // "EnButton", "JpButton", "CnButton", "UidButton", "LinkingButton" (or the "LinkedButton"
    // mark), "CreditButton", "YoutubeButton", "FacebookButton", "InstagramButton",
    // "PrivacyPolicyButton" and the close button.
    static UI_PopUp_LobbySetting* Create(engine::Transform* parent);

protected:
    void Start() override;

private:
    void ShowLanguage(LanguageType language);
    void ChangeLanguage(LanguageType language);
};
