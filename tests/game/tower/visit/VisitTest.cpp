/*
 * Plays visits to other players' towers through the real lobby and checks what appears, what is
 * hidden and what comes back. A visit loads a separate scene with its own tower and UI while the
 * lobby stays in memory, inactive; going back unloads that scene and restores the lobby. The
 * helpers count what was built and what the test data holds, so the two can be compared. Visited
 * objects exist only between a visit's start and the way back, so pointers to them must not be
 * kept across it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "VisitWorld.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "game/backend/loading/S_LoadingPanelController.h"
#include "game/core/EventManager.h"
#include "game/core/Translate.h"
#include "game/core/UI_PopUp_SimpleNotice.h"
#include "game/player/C_DBUser.h"
#include "game/player/RecordWriter.h"
#include "game/tower/O_GridController.h"
#include "game/tower/cameras/O_CameraDrag.h"
#include "game/tower/view/O_Floor.h"

namespace {

using visittest::VisitWorld;
using State = S_OtherTowerController::State;

// The visited tower's rooms and pieces as built, floor by floor.
struct Built {
    int floors = 0, rooms = 0, pieces = 0;
};
// Needs a visit on show, as it goes straight through the visited tower. Empty room slots are not
// counted, but their floor is.
Built BuiltTower() {
    Built b;
    for (auto& [n, floor] : VisitWorld::Visited()->floorList) {
        ++b.floors;
        for (auto& [x, room] : floor->roomList)
            if (room) {
                ++b.rooms;
                b.pieces += static_cast<int>(room->itemList.size());
            }
    }
    return b;
}
// Counts the same three things in the test data. A uid that is not listed gives all zeros.
Built Stored(const std::string& uid) {
    Built b;
    for (const testsupport::OtherPlayer& p : testsupport::OtherPlayers())
        if (p.uid == uid)
            for (auto& [key, floor] : p.building.items()) {
                ++b.floors;
                for (auto& [r, room] : floor["roomInfo"].items()) {
                    ++b.rooms;
                    for (auto& piece : room["itemInfo"])
                        b.pieces += piece["item_id"] != 9999; // an unknown id is skipped
                }
            }
    return b;
}

// True only when no room is still loading, which also holds for a tower without rooms. Pieces are
// counted after this, since a loading room may not have all of them yet.
bool RoomsStand() {
    for (auto& [n, floor] : VisitWorld::Visited()->floorList)
        for (auto& [x, room] : floor->roomList)
            if (room && room->isLoading())
                return false;
    return true;
}

// Reads the live colour of the shared sky, to be compared with a row of the table below.
engine::Color SkyTop() {
    return M_LocationManager::Instance()->skyBox->GetColor("_Color1");
}
engine::Color Row(SkyType sky, WeatherType weather) {
    return M_LocationManager::Instance()->GetSkyBoxColor(sky, weather).color1;
}
// Null when there is no pop-up layer or no group on it. The second is the normal state outside a
// visit, so null after the way back is a result and not an error.
engine::CanvasGroup* PopUpLayerGroup() {
    engine::GameObject* layer = VisitWorld::Visit()->popUpLayer.get();
    return layer ? layer->GetComponent<engine::CanvasGroup>() : nullptr;
}
bool SceneLoaded() {
    return engine::SceneManager::GetSceneByName(S_OtherTowerController::kSceneName).isLoaded();
}

// Through the real lobby, home weather a rainy night: a tap on a ranking row shows that
// player's tower as stored, the lobby hidden, a clear day; four turns come back to side 0;
// back restores everything with the rainy-night colours; a second visit is built anew.
TEST(Visit, ShownFromTheRankingAndBackRestoresTheLobby) {
    VisitWorld w;
    ASSERT_TRUE(w.Enter());
    EXPECT_EQ(SkyTop(), Row(SkyType::Night, WeatherType::Rainy));
    S_PopUpController::Instance()->OpenPopUp(UI_PopUp_Ranking::kPopUpId);
    auto* ranking = S_PopUpController::Instance()->GetComponentInChildren<UI_PopUp_Ranking>(true);
    ASSERT_NE(ranking, nullptr);
    UI_RankingElement* row = nullptr;
    // Rows appear as the ranking loads, so the list is searched again on each step. An entry may
    // be null or have no ranking element, and both are passed over.
    ASSERT_TRUE(w.StepUntil([&] {
        for (auto& go : ranking->rankingElementList)
            if (auto* r = go ? go->GetComponent<UI_RankingElement>() : nullptr;
                r && r->uid == "visit-three-floors")
                row = r;
        return row != nullptr;
    }));
    ASSERT_TRUE(w.StartAndWait([&] { row->ClickShowOtersTower(); }));
    ASSERT_EQ(VisitWorld::Visit()->state(), State::Shown);
    ASSERT_TRUE(w.StepUntil(RoomsStand));

    const Built built = BuiltTower(), stored = Stored("visit-three-floors");
    EXPECT_EQ(built.floors, 3);
    EXPECT_EQ(built.rooms, stored.rooms);
    EXPECT_EQ(built.pieces, stored.pieces);
    EXPECT_EQ(S_OtherTowerUIController::Instance()->userNameText->text, "Jonah");
    // Instance still gives the lobby's tower during a visit: it is switched off, not destroyed or
    // replaced by the visited one.
    EXPECT_FALSE(O_Tower::Instance()->gameObject()->activeInHierarchy());
    EXPECT_FALSE(VisitWorld::Visit()->lobbyFadeImage->activeSelf());
    ASSERT_NE(PopUpLayerGroup(), nullptr);
    // Hidden through the group's alpha, so the ranking stays open underneath and is there again on
    // return.
    EXPECT_EQ(PopUpLayerGroup()->alpha, 0);
    EXPECT_FALSE(PopUpLayerGroup()->interactable);
    EXPECT_TRUE(VisitWorld::IsOpen(UI_PopUp_Ranking::kPopUpId)) << "hidden, not closed";
    EXPECT_FALSE(S_LoadingPanelController::Instance()->IsCoverWanted());
    // The visit shows a clear day although the home weather is a rainy night, so the sky must not
    // simply carry over from the lobby.
    EXPECT_EQ(SkyTop(), Row(SkyType::Day, WeatherType::Clear));
    EXPECT_EQ(M_LocationManager::Instance()->roomMaterial->GetColor("_Color1_F"),
              M_LocationManager::Instance()
                  ->GetRoomMaterialColor(SkyType::Day, WeatherType::Clear)
                  .frontColor1);
    w.Seconds(1.2);
    EXPECT_FALSE(S_OtherTowerUIController::Instance()->fadeImage->gameObject()->activeSelf());

    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(engine::ui::TapButton("OtherTowerCanvas/RotateRightArrow"));
        w.Seconds(0.8);
    }
    EXPECT_EQ(VisitWorld::Visited()->nowShowGridX, 0);
    // Compares a direction instead of an angle, because after four turns the angle may read as 0
    // or as 360 while the direction is the same.
    const engine::Vector3 facing =
        VisitWorld::Visited()->transform()->localRotation() * engine::Vector3{0, 0, 1};
    EXPECT_NEAR(facing.x, 0, 1e-4f) << "back on side 0 after four quarter turns";
    EXPECT_NEAR(facing.z, 1, 1e-4f);

    // Ids are kept rather than pointers, because both objects are gone after the way back.
    // Different ids on the second visit show that tower and UI were made anew.
    const std::uint64_t firstTower = VisitWorld::Visited()->GetInstanceID();
    const std::uint64_t firstUi = S_OtherTowerUIController::Instance()->GetInstanceID();
    ASSERT_TRUE(w.Back());
    w.Frames(2);
    EXPECT_FALSE(SceneLoaded());
    EXPECT_EQ(VisitWorld::Visited(), nullptr);
    EXPECT_TRUE(O_Tower::Instance()->gameObject()->activeInHierarchy());
    EXPECT_EQ(PopUpLayerGroup(), nullptr) << "the group made for the visit is gone";
    EXPECT_EQ(SkyTop(), Row(SkyType::Night, WeatherType::Rainy));
    w.Seconds(0.7);
    EXPECT_FALSE(VisitWorld::Visit()->lobbyFadeImage->activeSelf()) << "faded out and hidden";
    EXPECT_TRUE(VisitWorld::IsOpen(UI_PopUp_Ranking::kPopUpId));

    ASSERT_TRUE(w.VisitOf("visit-one-floor", "Mira"));
    ASSERT_EQ(VisitWorld::Visit()->state(), State::Shown);
    ASSERT_NE(VisitWorld::Visited(), nullptr);
    EXPECT_NE(VisitWorld::Visited()->GetInstanceID(), firstTower);
    EXPECT_NE(S_OtherTowerUIController::Instance()->GetInstanceID(), firstUi);
    EXPECT_EQ(BuiltTower().floors, 1);
    EXPECT_EQ(S_OtherTowerUIController::Instance()->userNameText->text, "Mira");
}

// The camera's range from the floor count: the top at 15 × floors + 75, and from two floors
// a glide to one floor below it in floors × 0.1 + 0.3 s.
TEST(Visit, CameraRangeByFloorCount) {
    struct Case {
        const char* uid;
        // top is the highest camera position allowed, rest where the camera ends up and glide how
        // long it takes to get there; 0 means it does not move.
        float top, rest, glide;
    };
    // For three floors the top is 15 × 3 + 75 = 120, the rest one floor lower at 105, and the
    // glide 3 × 0.1 + 0.3 = 0.6 s. A single floor gives 90 and the camera stays there.
    const Case cases[] = {{"visit-one-floor", 90, 90, 0},
                          {"visit-three-floors", 120, 105, 0.6f},
                          {"visit-six-floors", 165, 150, 0.9f}};
    VisitWorld w;
    ASSERT_TRUE(w.Enter());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uid);
        ASSERT_TRUE(w.VisitOf(c.uid, "x"));
        O_CameraDrag* drag = VisitWorld::Visited()->cameraDrag.get();
        EXPECT_EQ(drag->maxCameraPosY, c.top);
        const float start = drag->transform()->position().y;
        EXPECT_NEAR(start, 90, 0.01f);
        if (c.glide > 0) {
            // Stops 0.1 s before the end, where the camera must still be short of its rest. The
            // 0.2 s below then pass the end by 0.1 s, so a glide that is too fast or too slow
            // fails.
            w.Seconds(c.glide - 0.1);
            EXPECT_LT(drag->transform()->position().y, c.rest - 0.01f);
        }
        w.Seconds(0.2);
        EXPECT_NEAR(drag->transform()->position().y, c.rest, 0.01f);
        ASSERT_TRUE(w.Back());
    }
}

// A visit that cannot start leaves the lobby as it was: no scene, the cover hidden, a notice.
TEST(Visit, FailuresShowANoticeAndNoScene) {
    struct Case {
        const char* uid;
        const char* text;
        bool stopServer;
    };
    // An unknown player and one without a building give the no-tower text; an unusable uid and a
    // stopped server give the connection text. The row that stops the server has to stay last,
    // because nothing starts it again and rows after it would fail for that reason.
    const Case cases[] = {{"nobody-here", "타워없음텍스트", false},
                          {"visit-no-building", "타워없음텍스트", false},
                          {"", "서버연결실패텍스트", false},
                          {"a/b", "서버연결실패텍스트", false},
                          {"visit-one-floor", "서버연결실패텍스트", true}};
    VisitWorld w;
    ASSERT_TRUE(w.Enter());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uid);
        if (c.stopServer)
            w.backend().Stop();
        const std::size_t asked = w.proxy().requests().size();
        // Raised by hand beforehand, so the check below shows that the failed visit itself takes
        // the cover down.
        S_LoadingPanelController::Instance()->ActiveLoadingPanel();
        ASSERT_TRUE(w.StartAndWait([&] { VisitWorld::Visit()->LoadOtherTower(c.uid, "x"); }));
        w.Frames(40);
        EXPECT_EQ(VisitWorld::Visit()->state(), State::Idle);
        EXPECT_FALSE(SceneLoaded());
        EXPECT_FALSE(S_LoadingPanelController::Instance()->IsCoverWanted());
        ASSERT_TRUE(VisitWorld::IsOpen("SimpleNotice"));
        auto* notice =
            S_PopUpController::Instance()->GetComponentInChildren<UI_PopUp_SimpleNotice>(true);
        EXPECT_EQ(notice->contentText->text, Translate::Text(c.text));
        // A uid that is empty or contains a slash cannot name a single record, so it must be
        // turned down before any request goes out.
        if (std::string(c.uid).empty() || std::string(c.uid) == "a/b") {
            EXPECT_EQ(w.proxy().requests().size(), asked) << "no request for a bad uid";
        }
        // Closes the notice so that the next row can only find its own.
        S_PopUpController::Instance()->ClosePopUpLastLayer();
        w.Seconds(0.5);
        EXPECT_TRUE(O_Tower::Instance()->gameObject()->activeInHierarchy());
    }
}

// Visits of another player and of the player's own uid, turned, dragged and tapped, read one
// "building" each and write nothing: both records stay as they were.
TEST(Visit, NothingIsWritten) {
    VisitWorld w;
    ASSERT_TRUE(w.Enter());
    const std::string me = VarList::GetUid();
    ASSERT_FALSE(me.empty());
    int newFloors = 0;
    auto* bus = VarnelLibrary::EventSystem::EventManager::Instance();
    // Counts new-floor events, since building a visited tower must not announce floors as if the
    // player had built them. The handler's parameters follow what the event bus passes to its
    // listeners.
    struct Counter : engine::Component {
        int* count = nullptr;
        void Heard(EVENT_TYPE, engine::Object*, const int&) { ++*count; }
    };
    auto* counter = engine::GameObject::Create("NewFloorCounter")->AddComponent<Counter>();
    counter->count = &newFloors;
    bus->AddListener<EVENT_TYPE::CREATE_NEW_FLOOR>(counter, &Counter::Heard);

    // The player's own uid goes through the same steps, because there a stray save would change
    // the record of the player who is signed in.
    for (const std::string& uid : {std::string("visit-three-floors"), me}) {
        SCOPED_TRACE(uid);
        const server::Json before =
            w.backend().Read(server::DatabaseKind::User, "users/" + uid + "/building");
        // Requests before this index belong to entering the lobby or to the previous visit and are
        // left out of the counts.
        const std::size_t from = w.proxy().requests().size();
        ASSERT_TRUE(w.VisitOf(uid, "x"));
        ASSERT_EQ(VisitWorld::Visit()->state(), State::Shown);
        ASSERT_TRUE(w.StepUntil(RoomsStand));
        for (bool clockwise : {true, false, true}) {
            VisitWorld::Visited()->Rotate(clockwise);
            w.Seconds(0.8);
        }
        const engine::Vector2 centre{540, 960};
        // Frames pass between press, move and release so that the game sees a drag and not one
        // jump; the separate tap then lands in the middle of the tower.
        engine::Input::Press(centre);
        w.Frames(2);
        engine::Input::MoveTo(centre + engine::Vector2{0, 400});
        w.Frames(2);
        engine::Input::Release(centre + engine::Vector2{0, 400});
        w.Frames(2);
        engine::Input::Tap(centre);
        w.Frames(5);
        ASSERT_TRUE(w.Back());
        // Gives a delayed save time to go out, so that it would be caught by the counts below.
        w.Seconds(1);
        EXPECT_EQ(RecordWriter::WaitingChangeCount(), 0);
        const std::vector<std::string> asked = w.proxy().requests();
        int reads = 0, writes = 0;
        for (std::size_t i = from; i < asked.size(); ++i) {
            std::string request = asked[i]; // the path goes percent-encoded
            // Turns each %2F back into a slash, so that the path can be searched for as plain
            // text. The loop ends because the replacement never contains the pattern.
            for (std::size_t at; (at = request.find("%2F")) != std::string::npos;)
                request.replace(at, 3, "/");
            // Adds 1 for each request that contains the path; the line below does the same for
            // requests that begin with POST.
            reads += request.find("path=users/" + uid + "/building") != std::string::npos;
            writes += request.rfind("POST", 0) == 0;
        }
        EXPECT_EQ(reads, 1);
        EXPECT_EQ(writes, 0);
        EXPECT_EQ(w.backend().Read(server::DatabaseKind::User, "users/" + uid + "/building"),
                  before);
    }
    EXPECT_EQ(newFloors, 0);
    // The counter writes through a pointer to a local variable, so it has to stop listening before
    // the test returns.
    bus->RemoveListener<EVENT_TYPE::CREATE_NEW_FLOOR>(counter, &Counter::Heard);
}

// While a visit runs a second one is ignored, and so is a second press of the back button.
TEST(Visit, SecondVisitAndSecondBackAreIgnored) {
    VisitWorld w;
    ASSERT_TRUE(w.Enter());
    ASSERT_TRUE(w.VisitOf("visit-one-floor", "Mira"));
    VisitWorld::Visit()->LoadOtherTower("visit-six-floors", "Sora");
    w.Frames(30);
    // The ignored visit was to a tower of six floors, so one floor together with the name Mira
    // shows that neither the tower nor the UI was touched.
    EXPECT_EQ(BuiltTower().floors, 1);
    EXPECT_EQ(S_OtherTowerUIController::Instance()->userNameText->text, "Mira");
    S_OtherTowerUIController::Instance()->ClickBackToLobby();
    // Pressed again with no frame between, when the first press has only just begun the way back.
    // The visit must still reach Idle, with the scene gone and the lobby's tower active.
    S_OtherTowerUIController::Instance()->ClickBackToLobby();
    ASSERT_TRUE(w.StepUntil([] { return VisitWorld::Visit()->state() == State::Idle; }));
    w.Seconds(1);
    EXPECT_FALSE(SceneLoaded());
    EXPECT_TRUE(O_Tower::Instance()->gameObject()->activeInHierarchy());
}

} // namespace
