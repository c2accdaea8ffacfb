#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/Signal.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/L_Singletone.h"
#include "game/core/LobbyLinks.h"
#include "game/core/data/C_AchievementData.h"
#include "game/core/data/C_AchievementDataBestScore.h"
#include "game/core/data/OrderedTable.h"
#include "game/lobby/ILobbyRecord.h"

class S_EditRoomController;
class S_InputStateController;
class UI_AssetPanel;
class UI_ModelRoomPanel;
class UI_RoomEditPanel;
class UI_MainPanel;
class UI_WallEditPanel;

// The lobby's scene controller: its start sequence (the duplicate-login watch, the resume
// of an unfinished game, the name entry, the asset bar's fade-in, the rating prompt), the
// back key, the scene fades, the achievement red dot and the account link.
class S_LobbyUIController : public L_Singletone<S_LobbyUIController>, public ILobbyScreen {
public:
    static constexpr const char* kLastLoginTag = "lastLogin";

    static void SetLobbyRecord(std::shared_ptr<ILobbyRecord> record);
    static std::shared_ptr<ILobbyRecord> LobbyRecord();

    // Scene references.
    engine::Ref<UI_AssetPanel> assetPanel;
    engine::Ref<engine::Image> fadeImage;
    engine::Ref<engine::Image> assetBackImage;
    engine::Ref<engine::Image> topSettingButtonImage;
    engine::Ref<engine::GameObject> roomEditFadeImage;
    engine::Ref<engine::GameObject> tutorialCanvas;
    engine::Ref<engine::GameObject> possibleAchievementRewardAlarm;
    // The tower edit (S_LobbyUIControllerTowerEdit.cpp).
    engine::Ref<engine::Image> rotateRightArrow, rotateLeftArrow;
    // The main panel's weather icon; hidden while no icon is named.
    engine::Ref<engine::Image> weatherIcon;
    engine::Ref<UI_MainPanel> mainPanel;
    engine::Ref<UI_WallEditPanel> wallEditPanel;
    engine::Ref<S_InputStateController> inputState;
    // The room editor (S_LobbyUIControllerRoomEdit.cpp).
    engine::Ref<UI_RoomEditPanel> roomEditPanel;
    engine::Ref<S_EditRoomController> editRoomController;
    engine::Ref<UI_ModelRoomPanel> modelRoomPanel;

    // Whether a reward can be taken now: an achievement (a daily one only when it is in
    // today's set) whose progress has reached its current step, or a best-score milestone
    // above the last one taken that the best score has reached.
    static bool IsPossibleAchievementReward(
        const OrderedTable<AchievementKind, C_AchievementData>& achievements,
        const std::map<int, C_AchievementDataBestScore>& bestScoreSteps,
        const ILobbyRecord& record);

    void UpdatePossibleAchievementRewardAlarm();
    void ControlActiveTopAssetImage(bool isActive, float duration) override;
    void ControlActiveFadeImage(bool isActive, std::function<void()> callback = nullptr);
    void SetWeatherIcon(const std::string& weatherIconSprite);
    void ControlActiveFadeImageImmediate(bool isActive);
    void ClickBuyAsset();
    void ClickMainGameStart();
    void ClickQuestGameStart();
    void PlayButtonClickSount();
    void ClickLinkAuth();
    void LinkAuth();
    void ActivePurchaseFailPopUp();
    // Developer aids, bound to no control: one heart (only below the cap) or one key, saved;
    // the bars hear of it once the write succeeded.
    void TestFreeHeart();
    void TestFreeKey();
    // A repair or add icon: wall-layout editing of the place.
    void ClickEditWall(engine::Vector2 grid);
    void ControlActiveRotateArrow(bool isActive);
    // A furnish icon: the room at `grid` into the edit room, EDIT_ROOM, the edit panel in.
    void ClickEditRoom(engine::Vector2 grid);
    // Model-room editing of a place (it shares the wall edit's input state).
    void ClickModelRoom(engine::Vector2 grid);
    // The full-screen flash as room editing starts or ends.
    void TriggerRoomEditFadeImage();
    void ControlActiveItemSetButton(bool isActive);

    // The start sequence has run and the main panel's entrance has brought every button in.
    bool IsStartSequenceDone() const;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine StartCor();
    engine::Routine CheckOnGoingGame(bool isExistOnGoingGame);
    engine::Routine RoomEditFade();
    void LinkSucceeded();
    void LinkFailed();

    bool listening_ = false;
    // The purchase manager's hooks this controller holds: cover on, cover off, failure.
    std::vector<std::pair<engine::Signal<>*, engine::SubscriptionId>> iapHooks_;
    engine::Ref<engine::Component> iapManager_;
    bool startDone_ = false;
    engine::Coroutine roomEditFadeCor_;
};
