#pragma once
#include <any>
#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/ObjectPool.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/LobbyLinks.h"
#include "game/core/SceneLink.h"
#include "game/core/UI_PopUp.h"


// "QuestStart": the lobby's gate to a quest. It shows the keys against the quest's
// price with a gauge and a gift; its start button counts the keys down into the gift,
// then spends them (the write is not awaited) and loads "QuestGame". Too few keys
// show a notice instead; the network is not tested here.
class UI_PopUp_QuestStart : public UI_PopUp {
public:
    static constexpr const char* kPopUpId = "QuestStart";
    static constexpr const char* kGameSceneName = "QuestGame";
    static constexpr const char* kNoKeyTextKey = "열쇠부족텍스트";

    // --- links set by the lobby's builder ---
    SceneLink<IAssetBar> assetPanel;
    SceneLink<ILobbyScreen> lobby;

    // --- scene references ---
    engine::Ref<engine::Image> startButtonImage;
    std::string activeStartButtonSprite = "Button_Green";
    std::string inactiveStartButtonSprite = "Button_Gray";
    engine::Ref<engine::ObjectPool> keyObjectPool;
    engine::Ref<engine::Transform> keyObjectFirstPos, keyObjectMovePos;
    engine::Ref<engine::Text> nowKeyText;
    engine::Ref<engine::Image> keyGauge;
    float firstKeyGaugeWidth = 0;
    engine::Ref<engine::Transform> keyIconTrans;
    engine::Ref<engine::Transform> topHeaderTrans, closeButtonTrans, keyGaugeTrans, giftImageTrans,
        giftBackgroundBack, giftBackgroundFront, contentTextTrans, startButtonTrans,
        startButtonFrameTrans;
    engine::Ref<engine::RectTransform> changeSceneImage;

    bool isStarted = false;

    void OpenPopUp(const std::any& sendData = {}) override;
    // Ignored from the accepted start on.
    void ClosePopUp() override;
    void ClickQuestGameStart();

    engine::Routine EnableShow();
    engine::Routine QuestStartShow();
    engine::Routine EnterKey(engine::Ref<engine::Image> keyImage, bool isComplete);

    // What the count-down showed, for tests: the shown counts and which keys flew.
    struct Flight {
        int shown;
        bool complete;
    };
    const std::vector<int>& ShownCounts() const { return shownCounts_; }
    const std::vector<Flight>& Flights() const { return flights_; }

    // Builds the pop-up (buttons "StartButton", "CloseButton") below `parent`, which must
    // lie under the scene's S_PopUpController and a canvas.
    static UI_PopUp_QuestStart* Create(engine::Transform* parent);

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void CollapseAll();
    void ShowGauge(float ratio, bool tween);

    std::vector<int> shownCounts_;
    std::vector<Flight> flights_;
};
