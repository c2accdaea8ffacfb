/*
 * Drives the lobby's tower view: its quarter turns and the icons that stand over rooms and free
 * places in the edit modes. Rotate only starts a turn, and the angle, the side in view and the
 * icons settle as frames pass, so the tests step time before they read any of them. The icon
 * fixture first stages rooms and reloads the lobby, then each test picks a mode and compares the
 * icons shown. Sides run from 0 to 3 and wrap around.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "LobbyTowerWorld.h"

namespace {

using towerlobby::LobbyTowerWorld;
using Icon = LobbyTowerWorld::ShownIcon;
using Type = UI_TowerEditIcon::ButtonType;

float YawOf(const O_Tower* t) {
    // Folds the angle into 0 up to 360 so that it can be compared with a side's angle: -90 becomes
    // 270.
    const float y = t->transform()->localEulerAngles().y;
    return std::fmod(y + 360.0f, 360.0f);
}

// Waits out a running turn.
void EndTurn(LobbyTowerWorld& w) {
    // The extra 0.05 s carries the clock past the end, so a turn is not read just before its last
    // frame.
    w.Seconds(O_Tower::kTurnSeconds + 0.05);
}

TEST(TowerTurn, QuarterTurnsEndExactlyOnTheirSideAndATurnDuringATurnIsIgnored) {
    LobbyTowerWorld w("turns");
    ASSERT_TRUE(w.Enter());
    O_Tower* t = LobbyTowerWorld::Tower();
    for (int i = 1; i <= 4; ++i) {
        t->Rotate(true);
        EXPECT_TRUE(t->IsRotating());
        w.Seconds(0.3);
        t->Rotate(true); // ignored: the first turn still runs
        EndTurn(w);
        EXPECT_FALSE(t->IsRotating());
        // Had the second Rotate counted, even as a queued turn, the first round would be heading
        // for side 2 instead of standing on side 1.
        EXPECT_EQ(t->nowShowGridX, i % 4);
        EXPECT_NEAR(YawOf(t), (i % 4) * 90.0f, 1e-3f);
    }
    // Many turns either way: still exact, and 3 -> 0 is one quarter, not three back.
    const bool turns[] = {false, false, true, false, true, true, true, false, false, false, false};
    int side = 0;
    for (bool clockwise : turns) {
        const float before = YawOf(t);
        t->Rotate(clockwise);
        w.Seconds(0.35);
        // Adding 3 modulo 4 is one step back without going negative: from side 0 it gives 3.
        side = (side + (clockwise ? 1 : 3)) % 4;
        // Midway the tower is between its two sides, never three quarters away.
        float off = std::fabs(YawOf(t) - before);
        // Takes the shorter way round the circle: from 0 to 300 degrees is 60 apart, not 300.
        off = std::min(off, 360 - off);
        // A quarter turn stays within 90 degrees of its start, while one going the long way, 270
        // degrees, would be about 135 away at its middle. The limit lies between the two.
        EXPECT_LT(off, 110.0f);
        EndTurn(w);
        EXPECT_EQ(t->nowShowGridX, side);
        EXPECT_NEAR(YawOf(t), side * 90.0f, 1e-3f);
    }
}

class TowerIcons : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(w.Enter());
        // Side 0 built up to floor 2 (its top room an empty lot); side 1 once built on, then
        // demolished; sides 2 and 3 never built on.
        ASSERT_TRUE(w.StageRoom({0, 0}, WallType::AllPossible));
        ASSERT_TRUE(w.StageRoom({0, 1}, WallType::LeftBottom));
        ASSERT_TRUE(w.StageRoom({0, 2}, WallType::EmptyWall));
        // Side 1 gets an entry in the list of places once built on but no room, which is what a
        // demolition leaves, as that list never shrinks.
        LobbyTowerWorld::User().alreadyCreatedGridData->UpdateAlreadyCreatedGridData({1, 0},
                                                                                     nullptr, true);
        ASSERT_TRUE(w.Settle());
        // Loads the lobby again so that its tower is built from the records staged above; the
        // tests then look up its floors and rooms, which have to stand by that time.
        ASSERT_TRUE(w.ReloadLobby());
        ASSERT_TRUE(w.RoomsStand());
    }
    // Enters the mode through the main panel, as its button does.
    void Mode(TowerEditType type) {
        O_Tower* t = LobbyTowerWorld::Tower();
        if (type == TowerEditType::EditStructure) {
            ASSERT_TRUE(w.Tap("EditStructureButton"));
        } else {
            // The type is set before the input state, so it is already in place when the change of
            // state takes effect.
            t->SetTowerEditType(type);
            LobbyTowerWorld::Input()->ChangeInputState(InputState::EDIT_TOWER);
        }
        w.Frames(2);
    }
    void Turn(bool clockwise) {
        LobbyTowerWorld::Tower()->Rotate(clockwise);
        EndTurn(w);
    }
    LobbyTowerWorld w{"icons"};
};

TEST_F(TowerIcons, StructureEditShowsTheRoomsOfTheSideInViewAndOneAddPlace) {
    EXPECT_TRUE(LobbyTowerWorld::Icons().empty()) << "no icons while just looking";
    Mode(TowerEditType::EditStructure);
    struct Case {
        int side;
        // The last value of an icon tells whether its heart shows: true on a place never built on,
        // false on one that was. Edit icons over existing rooms have it false.
        std::vector<Icon> icons;
    };
    // The sides follow one clockwise turn after another, and the last row returns to side 0. That
    // checks a full circle and also puts the built side back in view for the lookups after the
    // loop.
    const Case cases[] = {
        {0,
         {{Type::TowerEdit, {0, 0}, false},
          {Type::TowerEdit, {0, 1}, false},
          {Type::TowerEdit, {0, 2}, false},
          {Type::TowerAdd, {0, 3}, true}}},
        {1, {{Type::TowerAddInGround, {1, 0}, false}}}, // built on before: no heart
        {2, {{Type::TowerAddInGround, {2, 0}, true}}},
        {3, {{Type::TowerAddInGround, {3, 0}, true}}},
        {0,
         {{Type::TowerEdit, {0, 0}, false},
          {Type::TowerEdit, {0, 1}, false},
          {Type::TowerEdit, {0, 2}, false},
          {Type::TowerAdd, {0, 3}, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        if (LobbyTowerWorld::Tower()->nowShowGridX != c.side)
            Turn(true);
        w.Frames(20);
        // Compares the whole list, so an icon left over from the previous side or a second add
        // icon fails as well.
        EXPECT_EQ(LobbyTowerWorld::Icons(), c.icons);
    }
    // Each icon stands on screen over its place: the add icon a floor above the top room's,
    // which sits a unit below its room's centre.
    const engine::Camera* cam = engine::Camera::main();
    O_Floor* top = LobbyTowerWorld::Tower()->GetFloor(2);
    ASSERT_TRUE(top && top->towerAddIcon && top->towerEditIcon);
    const float roomY = top->towerEditIcon->transform()->position().y;
    const float addY = top->towerAddIcon->transform()->position().y;
    // The two points are 16 units apart: 15 for the height of a floor and 1 because the top room's
    // icon sits that much below the centre.
    const float floorPixels =
        cam->WorldToScreenPoint({0, 15, 0}).y - cam->WorldToScreenPoint({0, -1, 0}).y;
    EXPECT_NEAR(addY - roomY, floorPixels, 1.0f);
    // Guards the comparison above, which would also pass if everything were projected onto nearly
    // the same point.
    EXPECT_GT(floorPixels, 50);
}

TEST_F(TowerIcons, FurnishModeShowsNoAddIconAndAnEmptyLotCannotBeFurnished) {
    Mode(TowerEditType::EditRoom);
    w.Frames(20);
    const std::vector<Icon> want = {{Type::TowerEdit, {0, 0}, false},
                                    {Type::TowerEdit, {0, 1}, false},
                                    {Type::TowerEdit, {0, 2}, false}};
    EXPECT_EQ(LobbyTowerWorld::Icons(), want);
    for (int y = 0; y < 3; ++y) {
        UI_TowerEditIcon* icon = LobbyTowerWorld::Tower()->GetFloor(y)->towerEditIcon.get();
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(icon->putIconImage->gameObject()->activeSelf());
        EXPECT_FALSE(icon->repaireIconImage->gameObject()->activeSelf());
        // Floor 2 holds the empty lot: its icon is shown like the others, but its button cannot be
        // pressed.
        EXPECT_EQ(icon->putButton->interactable(), y != 2) << "floor " << y;
    }
}

TEST_F(TowerIcons, ARepairTapDuringATurnDoesNothingAndAfterItStartsTheWallEdit) {
    Mode(TowerEditType::EditStructure);
    w.Frames(20);
    O_Tower* t = LobbyTowerWorld::Tower();
    UI_TowerEditIcon* repair = t->GetFloor(1)->towerEditIcon.get();
    ASSERT_NE(repair, nullptr);
    t->Rotate(true);
    // Calls the handler directly, so it is the handler that must refuse while the tower turns, not
    // merely a tap that misses.
    repair->ClickEditWall();
    EXPECT_EQ(LobbyTowerWorld::Input()->nowInputState, InputState::EDIT_TOWER);
    EXPECT_EQ(t->addWallController->NowWallType(), WallType::None);
    EndTurn(w);
    // The turn above went on to side 1; this one brings side 0 and its rooms back into view.
    Turn(false);
    w.Frames(20);
    // Looked up again, since the turns change which icons are shown and the earlier pointer may no
    // longer be the floor's icon.
    repair = t->GetFloor(1)->towerEditIcon.get();
    ASSERT_NE(repair, nullptr);
    ASSERT_TRUE(engine::ui::TapAt(
        engine::ui::CenterOf(repair->repaireIconImage->GetComponent<engine::RectTransform>())));
    w.Frames(1);
    EXPECT_EQ(LobbyTowerWorld::Input()->nowInputState, InputState::EDIT_WAll);
    // The wall edit starts from AllPossible, although the room on floor 1 was staged with
    // LeftBottom.
    EXPECT_EQ(t->addWallController->NowWallType(), WallType::AllPossible);
    EXPECT_FALSE(t->GetGridController({0, 1})->gameObject()->activeSelf())
        << "the room hides under its preview";
    // Swiping is off during the wall edit, so the tower cannot be swiped away from the side being
    // edited.
    EXPECT_FALSE(t->swipeLeft->enabled());
    EXPECT_TRUE(LobbyTowerWorld::Icons().empty());
    // Cancel puts the room back.
    ASSERT_TRUE(w.Tap("CancelEditWallButton"));
    EXPECT_EQ(LobbyTowerWorld::Input()->nowInputState, InputState::EDIT_TOWER);
    EXPECT_EQ(t->addWallController->NowWallType(), WallType::None);
    EXPECT_TRUE(t->GetGridController({0, 1})->gameObject()->activeSelf());
}

} // namespace
