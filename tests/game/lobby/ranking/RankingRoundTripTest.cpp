// Several players on their own installs save their bests the way a game's result does; one of
// them comes back, opens the rankings from the lobby, takes the country reward and claims an
// achievement step. What each step wrote is read back from the server's stores.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../login/LaunchWorld.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiActions.h"
#include "game/backend/location/M_LocationManager.h"
#include "game/core/CustomUtil.h"
#include "game/core/Translate.h"
#include "game/lobby/S_LobbyUIController.h"
#include "game/lobby/achievements/UI_PopUp_AchievementList.h"
#include "game/lobby/ranking/UI_PopUp_Ranking.h"
#include "game/player/C_AssetData.h"
#include "game/player/C_CountryRewardData.h"
#include "game/player/C_DBUser.h"
#include "game/player/M_DataManager.h"
#include "support/GeoWeatherFixture.h"

namespace launchtest {
namespace {

using server::DatabaseKind;
using Tab = UI_PopUp_Ranking::Tab;

constexpr const char* kKorea = R"({"status":"success","country":"South Korea",
    "countryCode":"KR","city":"Seoul","lat":37.5665,"lon":126.978,"query":"203.0.113.7"})";
constexpr const char* kStates = R"({"status":"success","country":"United States",
    "countryCode":"US","city":"Boston","lat":42.36,"lon":-71.06,"query":"198.51.100.9"})";

C_DBUser& User() {
    return *M_DataManager::Instance()->DBUser();
}

// Into the lobby with the country known and no pop-up open; a new install signs in
// anonymously and takes `name`.
void EnterLobby(LaunchWorld& world, const std::string& name = {}) {
    if (!name.empty()) {
        ASSERT_TRUE(world.StepUntil([] { return LaunchWorld::InState(State::LoginButtons); }));
        M_DataManager::Instance()->SetTutorialProgress(TutorialProgress::Complete);
        LaunchWorld::Login()->ClickSignInAnonymously();
    }
    ASSERT_TRUE(world.StepUntil(&LobbyStarted));
    ASSERT_TRUE(world.StepUntil([] {
        M_LocationManager* location = M_LocationManager::Instance();
        return location && location->HasCountryCode();
    }));
    if (!name.empty()) {
        bool named = false;
        User().UpdateUserName(name, [&] { named = true; });
        ASSERT_TRUE(world.StepUntil([&] { return named; }));
    }
    world.Advance(1);
    S_PopUpController* popUps = S_PopUpController::Instance();
    while (popUps->ClosePopUpLastLayer()) // the name entry of a new player
        world.Advance(1);
}

// What a game's result sends for a new best: the best staged, `alsoStage` (the game's
// achievement progress), then its coins saved with them as one batch; the best's
// leaderboard and country-score writes follow the save.
void SaveResult(LaunchWorld& world, testsupport::LoopbackBackend& backend, int best,
                const std::function<void()>& alsoStage = {}) {
    const std::string uid = VarList::GetUid();
    const std::string country = M_LocationManager::Instance()->CountryCode();
    auto total = [&] {
        const server::Json score =
            backend.Read(DatabaseKind::Ranking, "countryScore/" + country + "/score");
        return score.is_string() ? std::stoll(score.get<std::string>()) : 0LL;
    };
    const long long expectedTotal = total() + best - static_cast<int>(User().topScore);
    User().UpdateTopScore(best, nullptr, false);
    if (alsoStage)
        alsoStage();
    int outcome = 0;
    User().assetData->UpdateAssetAmount(
        AssetType::Coin, SecureInt(100), true, [&] { outcome = 1; }, true, [&] { outcome = -1; });
    ASSERT_TRUE(world.StepUntil([&] { return outcome != 0; }));
    ASSERT_EQ(outcome, 1);
    auto best_on = [&](const std::string& path) {
        const server::Json entry = backend.Read(DatabaseKind::Ranking, path);
        return entry.is_object() && entry.value("best", 0) == best;
    };
    ASSERT_TRUE(world.StepUntil([&] {
        return best_on("ranking/" + uid) && best_on("countryRanking/" + country + "/" + uid) &&
               total() == expectedTotal;
    })) << uid;
}

struct Seeded {
    const char* install;
    const char* name;
    const char* lookup;
    std::vector<int> bests; // saved one after another
};

std::string RowText(const engine::Ref<engine::GameObject>& row,
                    engine::Ref<engine::Text> UI_RankingElement::*text) {
    return (row->GetComponent<UI_RankingElement>()->*text)->text;
}

TEST(RankingRoundTrip, BoardsAsWrittenThenTheCountryRewardAndAnAchievementStep) {
    testsupport::GeoWeatherFixture geo;
    testsupport::LoopbackBackend backend;
    const nlohmann::json settings = {{"location", {{"host", geo.Host()}}}};
    const Seeded others[] = {
        {"ann", "Ann", kKorea, {5200}},
        {"bo", "Bartholomew_Long", kStates, {9100}},
        {"cy", "Cy", kKorea, {7300}},
        {"di", "Di", kStates, {2000, 3100}}, // the country total gains the difference only
    };
    for (const Seeded& p : others) {
        SCOPED_TRACE(p.install);
        geo.Lookup(p.lookup);
        LaunchWorld world(backend, p.install, {}, settings);
        EnterLobby(world, p.name);
        for (int best : p.bests)
            SaveResult(world, backend, best);
    }

    // The player's first session: a best, and progress of an achievement stored in the
    // record (three floors risen: the first step asks for two).
    geo.Lookup(kKorea);
    std::string me;
    {
        LaunchWorld world(backend, "me", {}, settings);
        EnterLobby(world, "Me");
        me = VarList::GetUid();
        SaveResult(world, backend, 6400, [] {
            User().UpdateAchievement(AchievementKind::RiseBuiding, 0, 3, nullptr, false);
        });
    }
    EXPECT_EQ(backend.Read(DatabaseKind::Ranking, "countryScore/KR/score"), "18900");
    EXPECT_EQ(backend.Read(DatabaseKind::Ranking, "countryScore/US/score"), "12200");

    // The player logs in again and presses the lobby's ranking button.
    LaunchWorld world(backend, "me", {}, settings);
    EnterLobby(world);
    ASSERT_EQ(VarList::GetUid(), me);
    ASSERT_TRUE(engine::ui::TapButton("RankingButton"));
    auto* ranking = static_cast<UI_PopUp_Ranking*>(S_PopUpController::Instance()->Find("Ranking"));
    ASSERT_NE(ranking, nullptr);
    auto loaded = [&](Tab tab, std::size_t rows) {
        const auto& list = tab == Tab::World     ? ranking->rankingElementList
                           : tab == Tab::Country ? ranking->countryRankingElementList
                                                 : ranking->countryScoreRankingElementList;
        return world.StepUntil([&] { return !ranking->IsPending(tab) && list.size() == rows; });
    };
    ASSERT_TRUE(loaded(Tab::World, 5));
    struct Row {
        const char* rank;
        const char* name;
        const char* score;
    };
    auto expect_rows = [&](const std::vector<engine::Ref<engine::GameObject>>& list,
                           const std::vector<Row>& rows) {
        ASSERT_EQ(list.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(RowText(list[i], &UI_RankingElement::rankingText), rows[i].rank);
            EXPECT_EQ(RowText(list[i], &UI_RankingElement::nameText), rows[i].name);
            EXPECT_EQ(RowText(list[i], &UI_RankingElement::scoreText), rows[i].score);
        }
    };
    expect_rows(ranking->rankingElementList, {{"1", "Bartholomew_Long<b> (US)</b>", "9,100"},
                                              {"2", "Cy<b> (KR)</b>", "7,300"},
                                              {"3", "Me<b> (KR)</b>", "6,400"},
                                              {"4", "Ann<b> (KR)</b>", "5,200"},
                                              {"5", "Di<b> (US)</b>", "3,100"}});
    EXPECT_EQ(ranking->myRankingElement->rankingText->text, "3");
    EXPECT_EQ(ranking->myRankingElement->scoreText->text, "6,400");

    world.Advance(1); // the pop-up's slide
    ASSERT_TRUE(engine::ui::TapButton("TabButton1"));
    ASSERT_TRUE(loaded(Tab::Country, 3));
    EXPECT_EQ(ranking->countryName->text, "South Korea");
    expect_rows(ranking->countryRankingElementList,
                {{"1", "Cy", "7,300"}, {"2", "Me", "6,400"}, {"3", "Ann", "5,200"}});
    EXPECT_EQ(ranking->countryMyRankingElement->rankingText->text, "2");

    ASSERT_TRUE(engine::ui::TapButton("TabButton2"));
    ASSERT_TRUE(loaded(Tab::CountryScore, 2));
    auto bar = [&](std::size_t i) {
        return ranking->countryScoreRankingElementList[i]->GetComponent<UI_CountryScoreElement>();
    };
    EXPECT_EQ(bar(0)->countryCodeText->text, "KR");
    EXPECT_EQ(bar(0)->scoreText->text, "18K");
    EXPECT_EQ(bar(0)->gaugeImage->sprite, bar(0)->myCountryGaugeSprite);
    EXPECT_EQ(bar(1)->countryCodeText->text, "US");
    EXPECT_EQ(bar(1)->scoreText->text, "12K");
    EXPECT_EQ(ranking->myCountryRanking, 1);
    std::string place = Translate::Text("국가랭킹표기");
    CustomUtil::ReplaceAll(place, "&x", "1");
    EXPECT_EQ(ranking->countryScoreMyCountryText->text, "KR" + place);
    EXPECT_EQ(ranking->countryScoreMyRewardAmountText->text, "5000");

    // The country reward: its stamp and the coins land together.
    const std::string user = "users/" + me + "/";
    const int coins = backend.Read(DatabaseKind::User, user + "coin").get<int>();
    const server::Json stampBefore =
        backend.Read(DatabaseKind::User, user + "gainedCountryRewardTime");
    world.Advance(1);
    ASSERT_TRUE(engine::ui::TapButton("CountryScoreRewardButton"));
    // The game takes the claim as saved only once the server has confirmed the batch.
    ASSERT_TRUE(world.StepUntil([] { return User().countryRewardData->IsGainedRewardToday(); }));
    EXPECT_EQ(backend.Read(DatabaseKind::User, user + "coin"), coins + 5000);
    const server::Json stamp = backend.Read(DatabaseKind::User, user + "gainedCountryRewardTime");
    EXPECT_NE(stamp, stampBefore);
    EXPECT_EQ(stamp, User().countryRewardData->GetCountryRewardTimeString());
    world.Advance(1);
    EXPECT_FALSE(ranking->countryScoreRewardButton->interactable());

    // Back to the lobby, and the achievement list: the stored progress pays its first step.
    engine::Input::system()->Enqueue(engine::InputEvent::KeyPress(engine::KeyCode::Escape));
    world.Advance(1);
    ASSERT_FALSE(S_PopUpController::Instance()->IsNowOpen("Ranking"));
    ASSERT_TRUE(engine::ui::TapButton("AchievementButton"));
    world.Advance(1);
    UI_AchievementElement* rise = nullptr;
    for (auto* row : engine::FindObjectsOfType<UI_AchievementElement>())
        if (row->achievementData && row->achievementData->kind == AchievementKind::RiseBuiding)
            rise = row;
    ASSERT_NE(rise, nullptr);
    auto* list = static_cast<UI_PopUp_AchievementList*>(
        S_PopUpController::Instance()->Find(UI_PopUp_AchievementList::kPopUpId));
    list->scrollRect->SetVerticalNormalizedPosition(0); // the general rows sit below today's
    world.Advance(0.5);
    const int coinsNow = backend.Read(DatabaseKind::User, user + "coin").get<int>();
    ASSERT_TRUE(engine::ui::TapAt(engine::ui::CenterOf(
        static_cast<const engine::RectTransform*>(rise->rewardButton->transform()))));
    ASSERT_TRUE(world.StepUntil(
        [&] { return backend.Read(DatabaseKind::User, user + "coin") == coinsNow + 2000; }));
    const server::Json step = backend.Read(DatabaseKind::User, user + "achievement/a32");
    EXPECT_EQ(step.value("nowProcessIndex", -1), 1);
    EXPECT_EQ(step.value("nowProcessValue", -1), 3);
}

} // namespace
} // namespace launchtest
