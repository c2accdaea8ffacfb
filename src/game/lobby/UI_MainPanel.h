#pragma once
#include <vector>

#include "engine/Engine.h"
#include "game/tower/TowerTypes.h"

class O_Tower;
class S_InputStateController;
class S_LobbyUIController;
class UI_MoveUI;

// The lobby's main panel: its entrance, the bottom row's pop-ups, and the tower edit (the
// structure mode button enters it with arrows, done and tower-clear buttons and the room
// icons, done leaves it, and a wall or room edit slides the edit buttons out and back). The
// model-room mode button is not offered: model rooms open only from the lobby tutorial.
class UI_MainPanel : public engine::Component {
public:
    // The bottom row, the middle one (index 2) first to grow in (UI_MainPanelButtons.cpp).
    std::vector<engine::Ref<engine::Transform>> bottomButtons;
    engine::Ref<UI_MoveUI> bottomPanel, weatherIcon, questIcon;
    engine::Ref<UI_MoveUI> editStructureIcon, editRoomIcon, modelRoomIcon;
    engine::Ref<UI_MoveUI> editTowerCompleteIcon;
    engine::Ref<engine::Transform> towerClearTrans;
    engine::Ref<engine::Transform> editStructureTrans, editRoomTrans, modelRoomTrans;
    engine::Ref<engine::GameObject> editStructureActiveImage, editRoomActiveImage,
        modelRoomActiveImage;
    // Links set by the scene builder.
    engine::Ref<S_LobbyUIController> lobby;
    engine::Ref<S_InputStateController> inputState;
    engine::Ref<O_Tower> tower;

    void ClickAchievementList();
    void ClickRanking();
    void ClickSetting();
    void ClickStore();
    void ClickFurniture();
    // Straight into a game, with no start pop-up and nothing paid: the tutorial's way.
    void ClickMainGameStart();
    void ClickQuestGameStart();
    // True once the entrance has brought in every part of the panel.
    bool IsEntranceDone() const { return entranceDone_; }

    void ControlActiveButton(bool isActive, engine::Transform* buttonTrans);
    void ActiveEditMode(TowerEditType towerEditType);
    void ClickEditStructureMode() { ActiveEditMode(TowerEditType::EditStructure); }
    void ClickEditRoomMode() { ActiveEditMode(TowerEditType::EditRoom); }
    void ClickEditTowerComplete();
    // The wall edit's end, saved or cancelled: back to the tower-edit buttons.
    void ClickEditWallComplete();
    void ClickCancelEditWall();
    // A wall edit starts: the edit buttons slide away.
    void ClickEditWall();
    // The room edit's start and end, saved or cancelled.
    void ClickEditRoom();
    void ClickEditRoomComplete();
    void ClickCancelEditRoom();
    // The model-room edit's start and end, bought or cancelled.
    void ClickModelRoom() { ClickEditWall(); }
    void ClickEditModelRoomComplete();
    void ClickCancelModelRoom();

protected:
    void Start() override;

private:
    engine::Routine Entrance();
    engine::Routine EditTowerShow();
    engine::Routine EditTowerCompleteShow();
    void ScaleModeButtons(TowerEditType chosen);

    bool entranceDone_ = false;
};
