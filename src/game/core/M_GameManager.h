#pragma once
#include <string>

#include "game/core/L_Singletone.h"

namespace engine {
class Settings;
}

// Lives for the whole run: scene changes, the flags handed from one scene to the
// next, the outside links and the screen settings.
class M_GameManager : public L_Singletone<M_GameManager> {
public:
    bool isBackFromPuzzle = false; // set by the puzzle scenes, read and cleared by the lobby
    bool isTurnRateUs = false;     // set by the first quest reward, read by the lobby
    bool isLinkingNow = false;     // set before "LogIn" is reloaded for an account link

    std::string rateLinkAOS;
    std::string facebookLink;
    std::string youtubeLink;
    std::string instagramLink;
    std::string privacyPolicyLink;

    // Takes the link addresses from the settings.
    void ApplySettings(const engine::Settings& settings);

    // Loads a scene asynchronously (activation allowed) and follows it until it is done.
    // This object must survive the load for that.
    void ChangeScene(int sceneNum);
    void ChangeScene(const std::string& sceneName);

    void ClickRate();
    void ClickYoutube();
    void ClickFacebook();
    void ClickInstagram();
    void ClickPrivacyPolicy();

protected:
    void Awake() override;

private:
    void Follow(engine::AsyncOperationPtr load);
    engine::Routine FollowLoad(engine::AsyncOperationPtr load);
    static void Open(const std::string& url);
};
