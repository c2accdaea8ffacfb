// "Ranking" on the loopback backend: the three tabs read under the 600 s rule, the player's
// own entry, the country tab without a country, the reward button and the explanation.
#include <gtest/gtest.h>

#include "engine/services/Application.h"
#include "engine/services/ApplicationService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/backend/loading/S_LoadingPanelController.h"
#include "game/backend/location/M_LocationManager.h"
#include "game/backend/rank/C_RankingChagne.h"
#include "game/core/M_EventManager.h"
#include "game/core/S_PopUpController.h"
#include "game/core/Translate.h"
#include "game/core/VarList.h"
#include "game/core/widgets/S_ResourceTable.h"
#include "game/lobby/assets/S_AssetGainShowController.h"
#include "game/lobby/assets/UI_AssetPanel.h"
#include "game/lobby/ranking/UI_PopUp_Ranking.h"
#include "game/player/C_AssetData.h"
#include "game/player/C_CountryRewardData.h"
#include "game/player/RecordWorld.h"
#include "server/Database.h"
#include "support/GeoWeatherFixture.h"

namespace {

using recordtest::At;
using recordtest::Json;
using Tab = UI_PopUp_Ranking::Tab;

// Builds the whole lobby scene around the pop-up for one test. The pointers are filled by the
// scene callback and belong to the engine's objects; the tests only look through them.
class RankingScene {
public:
    // The order matters: translator, screen size and endpoints are in place before the scene
    // loads, because its components are created against them. The new user is saved and settled
    // first, so that save is not among the recorded batches.
    explicit RankingScene(bool withCountry, DateTime now = At(2025, 3, 5, 12, 0, 0)) : world(now) {
        // The "T:" prefix makes a translated key recognisable in a label, and shows that the text
        // went through the translator.
        Translate::SetTranslator([](std::string_view key) { return "T:" + std::string(key); });
        world.driver().service<engine::ApplicationService>().SetScreenSize(1080, 1920);
        VarList::Endpoints hosts;
        hosts.countryInfoHost = withCountry ? geo.Host() : "";
        hosts.weatherHost = geo.Host();
        hosts.weatherApiKey = "0123456789abcdef0123456789abcdef";
        VarList::SetEndpoints(hosts);
        world.user().NewUser(nullptr);
        EXPECT_TRUE(world.Settle());
        world.user().SetUserName("Me");
        // Runs during the loading of the scene and captures this, so it fills the members of this
        // very object.
        engine::SceneManager::RegisterScene("RankingScene", [this](engine::Scene) {
            auto* managers = engine::GameObject::Create("SceneManagers");
            managers->AddComponent<M_EventManager>();
            managers->AddComponent<S_ResourceTable>();
            location = managers->AddComponent<M_LocationManager>();
            auto* canvasGo = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
            canvasGo->AddComponent<engine::Canvas>()->FitToScreen();
            UI_AssetPanel* bar = UI_AssetPanel::Create(canvasGo->transform());
            auto* popUps = engine::GameObject::CreateWith<engine::RectTransform>(
                "PopUps", canvasGo->transform());
            static_cast<engine::RectTransform*>(popUps->transform())->Stretch();
            popUps->AddComponent<S_PopUpController>();
            ranking = UI_PopUp_Ranking::Create(popUps->transform());
            reward = UI_PopUp_CountryRankingReward::Create(popUps->transform());
            S_LoadingPanelController::Create(canvasGo->transform());
            // Needs the asset panel made above, and must exist before it is handed to the ranking
            // pop-up in the next line.
            show = S_AssetGainShowController::Create(canvasGo->transform(), *bar);
            ranking->SetAssetGainShow(show);
        });
        engine::SceneManager::LoadScene("RankingScene");
        Step(2);
        // Keeps a copy of the data to be saved each time the loading cover comes on, so a test can
        // check both how many saves went out and what was in them.
        world.facade->loadingCoverOn.Subscribe(
            [this] { world.batches.push_back(world.facade->SaveTargetData()); });
        // The country code arrives some frames after the load. Tests with a country wait for it
        // here, so that none of them opens the pop-up too early.
        if (withCountry)
            EXPECT_TRUE(world.Pump([&] { return location->HasCountryCode(); }));
    }
    // Translator and endpoints are set through static calls and would otherwise carry over into
    // the next test.
    ~RankingScene() {
        Translate::SetTranslator(nullptr);
        VarList::SetEndpoints({});
    }
    // Frames have a fixed length of 1/60 s, so 60 of them are one second of engine time however
    // fast the test runs.
    void Step(int frames) {
        for (int i = 0; i < frames; ++i)
            world.driver().Step(1.0f / 60);
    }
    // Frames until the tab's read and build are over.
    bool Load(Tab tab) {
        // Eight frames are about 0.133 s, enough to get past that wait.
        Step(8); // the 0.1 s before the read
        // The condition itself advances a frame on each check, because the build of the rows needs
        // frames as well as the server's answer. A failed read also ends the pending state, so
        // true means finished, not successful.
        const bool done = world.Pump([&] {
            world.driver().Step(1.0f / 60);
            return !ranking->IsPending(tab);
        });
        Step(2);
        return done;
    }
    // Writes one path straight to the database without the pop-up knowing, so rows already shown
    // stay as they are until the next read.
    void Write(const std::string& path, const Json& value) {
        EXPECT_TRUE(testsupport::BlockingWrite(world.driver(), *world.db, FBDBType::Ranking,
                                               Json{{path, value}}));
    }
    // Counts the rows built so far, which during a build can be fewer than the board holds.
    std::size_t Rows(Tab tab) {
        return (tab == Tab::World     ? ranking->rankingElementList
                : tab == Tab::Country ? ranking->countryRankingElementList
                                      : ranking->countryScoreRankingElementList)
            .size();
    }

    // Declared before world, so it is constructed first and destroyed last; the endpoints point at
    // its host while the world is running.
    testsupport::GeoWeatherFixture geo;
    recordtest::RecordWorld world;
    M_LocationManager* location = nullptr;
    UI_PopUp_Ranking* ranking = nullptr;
    UI_PopUp_CountryRankingReward* reward = nullptr;
    S_AssetGainShowController* show = nullptr;
};

TEST(RankingPopUpTest, OpeningReadsTheWorldTabOnceEveryTenMinutes) {
    RankingScene s(true);
    // The stored name differs from the local "Me" on purpose, so the row's label tells which of
    // the two was used.
    s.Write("ranking/" + s.world.uid, {{"name", "Stored"}, {"best", 1234567}, {"country", "KR"}});
    S_PopUpController::Instance()->OpenPopUp(UI_PopUp_Ranking::kPopUpId);
    // No tab is chosen by the test: opening alone selects the world tab and starts its read.
    EXPECT_EQ(s.ranking->SelectedTab(), Tab::World);
    EXPECT_TRUE(s.ranking->rankingLoadingImage->activeSelf());
    ASSERT_TRUE(s.Load(Tab::World));
    EXPECT_FALSE(s.ranking->rankingLoadingImage->activeSelf());
    ASSERT_EQ(s.Rows(Tab::World), 1u);
    auto* row = s.ranking->rankingElementList[0]->GetComponent<UI_RankingElement>();
    EXPECT_EQ(row->rankingText->text, "1");
    EXPECT_TRUE(row->goldIcon->activeSelf());
    EXPECT_EQ(row->nameText->text, "Me<b> (KR)</b>") << "the local name for the player's row";
    EXPECT_EQ(row->scoreText->text, "1,234,567");
    EXPECT_EQ(s.ranking->myRankingElement->rankingText->text, "1");

    // Within 600 s nothing is read again; after them the rows are replaced.
    s.Write("ranking/" + s.world.uid, {{"name", "Stored"}, {"best", 2000000}});
    // The first read was at 12:00:00, so this is 599 s later and one second short. At 12:10:00
    // exactly 600 s have passed, which is already enough.
    s.world.SetNow(At(2025, 3, 5, 12, 9, 59));
    s.ranking->LoadRanking();
    EXPECT_FALSE(s.ranking->IsPending(Tab::World));
    EXPECT_EQ(row->scoreText->text, "1,234,567");
    s.world.SetNow(At(2025, 3, 5, 12, 10, 0));
    s.ranking->LoadRanking();
    s.ranking->LoadRanking(); // ignored while the read is out
    ASSERT_TRUE(s.Load(Tab::World));
    ASSERT_EQ(s.Rows(Tab::World), 1u);
    // The row is fetched again because the reload destroyed the old one; the earlier row pointer
    // must not be used from here on.
    EXPECT_EQ(s.ranking->rankingElementList[0]->GetComponent<UI_RankingElement>()->scoreText->text,
              "2,000,000");
    EXPECT_EQ(s.ranking->rankingElementPrefabParent->childCount(), 1u) << "old rows destroyed";
}

// `count` players with falling bests, "p00" first; the player is not among them.
Json Board(int count) {
    Json board = Json::object();
    for (int i = 0; i < count; ++i) {
        char uid[8];
        // Two digits with a leading zero keep the sorted order of the keys equal to the order of
        // the scores: p00 has 100000, p01 99000 and p24 76000.
        std::snprintf(uid, sizeof uid, "p%02d", i);
        board[uid] = {{"name", std::string("Player ") + uid}, {"best", 100000 - i * 1000}};
    }
    return board;
}

TEST(RankingPopUpTest, BoardRowsMedalsBackgroundsMarkersAndElevenAFrame) {
    RankingScene s(true);
    // The board is handed over as text, from the test's Json to the server's own type.
    s.world.backend().Seed(server::DatabaseKind::Ranking, "ranking",
                           server::Json::parse(Board(25).dump()));
    // Last seen: p01 was 5th (now 2nd: up), p03 was 2nd (now 4th: down), p04 the same.
    C_RankingChagne& seen = *s.world.user().rankingChange;
    // Holds uid and last seen rank. Players without an entry, such as p00 and p02, are expected to
    // show neither marker.
    seen.personalRankingList = {{"p01", 5}, {"p03", 2}, {"p04", 5}};
    S_PopUpController::Instance()->OpenPopUp(UI_PopUp_Ranking::kPopUpId);
    s.Step(8);
    // One frame at a time until the read has answered and the build has begun.
    for (int i = 0; i < 5000 && s.Rows(Tab::World) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        s.Step(1);
    }
    ASSERT_GT(s.Rows(Tab::World), 0u);
    // At most 11 rows a frame, and the build goes on on the routine host after a closing.
    const std::size_t first = s.Rows(Tab::World);
    EXPECT_EQ(first % UI_PopUp_Ranking::kRowsPerFrame, 0u);
    // With all 25 rows already there, the closing below would prove nothing about a build in
    // progress.
    EXPECT_LT(first, 25u);
    s.ranking->ClosePopUp();
    s.Step(1);
    // After 11 rows the next frame brings 22; after 22 only three are left, hence the cap at 25.
    EXPECT_EQ(s.Rows(Tab::World), std::min<std::size_t>(first + 11, 25));
    // Long enough for the closing to finish and the remaining rows to appear, so the pop-up is
    // inactive and the list is complete.
    s.Step(40);
    EXPECT_FALSE(s.ranking->gameObject()->activeSelf());
    EXPECT_EQ(s.Rows(Tab::World), 25u);
    EXPECT_FALSE(s.ranking->IsPending(Tab::World));
    auto row = [&](std::size_t i) {
        return s.ranking->rankingElementList.at(i)->GetComponent<UI_RankingElement>();
    };
    for (std::size_t i = 0; i < 25; ++i) {
        SCOPED_TRACE(i);
        UI_RankingElement* r = row(i);
        EXPECT_EQ(r->rankingText->text, std::to_string(i + 1));
        EXPECT_EQ(r->goldIcon->activeSelf(), i == 0);
        EXPECT_EQ(r->silverIcon->activeSelf(), i == 1);
        EXPECT_EQ(r->bronzeIcon->activeSelf(), i == 2);
        // Backgrounds alternate from white on the first row, so ranks 1, 3 and 5 are white and
        // ranks 2 and 4 gray.
        EXPECT_EQ(r->backImage->color, i % 2 == 0 ? r->whiteBackColor : r->grayBackColor);
        EXPECT_EQ(r->upImage->activeSelf(), i == 1);
        EXPECT_EQ(r->downImage->activeSelf(), i == 3);
    }
    EXPECT_EQ(row(0)->scoreText->text, "100,000");
    EXPECT_EQ(row(0)->nameText->text, "Player p00") << "no country on the entry";
    EXPECT_EQ(s.ranking->myRankingElement->rankingText->text, "-") << "the player is off the board";
    EXPECT_EQ(s.ranking->myRankingElement->nameText->text, "Me");
    EXPECT_EQ(s.ranking->myRankingElement->scoreText->text, "0");
}

TEST(RankingPopUpTest, CountryBarsAndTheCountryBoard) {
    RankingScene s(true);
    // By value the order is FR, US, KR, JP, which puts the player's country third. As text,
    // "12345678" would come after "400" and "700" in a falling order.
    s.world.backend().Seed(server::DatabaseKind::Ranking, "countryScore",
                           server::Json::parse(R"({"US": {"score": "1000"}, "KR": {"score": "700"},
                               "JP": {"score": "400"}, "FR": {"score": "12345678"}})"));
    s.world.backend().Seed(server::DatabaseKind::Ranking, "countryRanking/KR",
                           server::Json::parse(Board(3).dump()));
    S_PopUpController::Instance()->OpenPopUp(UI_PopUp_Ranking::kPopUpId);
    // The world read started by the opening may still be out. Each tab has its own pending state,
    // and Load waits just for the one it is given.
    s.ranking->LoadCountryRanking();
    ASSERT_TRUE(s.Load(Tab::Country));
    EXPECT_EQ(s.ranking->countryName->text, "South Korea");
    ASSERT_EQ(s.Rows(Tab::Country), 3u);
    s.ranking->LoadCountryScoreRanking();
    ASSERT_TRUE(s.Load(Tab::CountryScore));
    ASSERT_EQ(s.Rows(Tab::CountryScore), 4u);
    auto bar = [&](std::size_t i) {
        return s.ranking->countryScoreRankingElementList.at(i)
            ->GetComponent<UI_CountryScoreElement>();
    };
    EXPECT_EQ(bar(0)->countryCodeText->text, "FR");
    EXPECT_EQ(bar(0)->scoreText->text, "12M");
    EXPECT_TRUE(bar(0)->goldIcon->activeSelf());
    EXPECT_EQ(bar(2)->countryCodeText->text, "KR");
    // The gauge sprite marks the player's own country: KR at index 2 has it, US at index 1 has the
    // other one.
    EXPECT_EQ(bar(2)->gaugeImage->sprite, bar(2)->myCountryGaugeSprite);
    EXPECT_EQ(bar(1)->gaugeImage->sprite, bar(1)->notMyCountryGaugeSprite);
    EXPECT_TRUE(bar(2)->bronzeIcon->activeSelf());
    // The third place pays 3000, the amount GetCountryRewardAmount gives for rank 3.
    EXPECT_EQ(s.ranking->myCountryRanking, 3);
    EXPECT_EQ(s.ranking->myCountryRewardAmount, 3000);
    // The bars grow from zero to their share of the full height.
    const float full =
        s.ranking->countryRankingElementParent->rect().height - UI_PopUp_Ranking::kBarMargin;
    // 90 frames are 1.5 s, by which time the growth has ended and the heights can be compared
    // exactly.
    s.Step(90);
    EXPECT_FLOAT_EQ(bar(0)->gaugeRect->sizeDelta().y, full);
    // JP is last of four and so sets the floor itself. Its share would be zero, and the minimum
    // fill keeps a visible bar.
    EXPECT_FLOAT_EQ(bar(3)->gaugeRect->sizeDelta().y, full * RankingBoards::kMinFill);
}

TEST(RankingPopUpTest, WithoutACountryTheCountryTabReadsNothing) {
    RankingScene s(false);
    S_PopUpController::Instance()->OpenPopUp(UI_PopUp_Ranking::kPopUpId);
    s.Step(2);
    s.ranking->LoadCountryRanking();
    // Checked directly after the call, with no frame in between: the call returned without
    // starting a read, and the labels below keep their dashes.
    EXPECT_FALSE(s.ranking->IsPending(Tab::Country));
    EXPECT_EQ(s.Rows(Tab::Country), 0u);
    EXPECT_EQ(s.ranking->countryMyRankingElement->rankingText->text, "-");
    EXPECT_EQ(s.ranking->countryScoreMyCountryText->text, "(-)");
    EXPECT_EQ(s.ranking->countryScoreMyRewardAmountText->text, "-");
    EXPECT_FALSE(s.ranking->countryScoreRewardButton->interactable())
        << "no amount known: no claim";
}

TEST(RankingPopUpTest, TheCountryRewardWaitsForTheCountryThenPaysOncePerDay) {
    RankingScene s(true);
    s.Write("countryScore/KR", {{"score", "5000"}});
    S_PopUpController::Instance()->OpenPopUp(UI_PopUp_Ranking::kPopUpId);
    s.Step(2);
    // The country is known by now, but its rank is not, so there is no amount to offer until the
    // country totals have been read.
    EXPECT_FALSE(s.ranking->countryScoreRewardButton->interactable());
    EXPECT_FALSE(s.ranking->countryScoreRewardButtonHeaderObject->activeSelf());
    s.ranking->LoadCountryScoreRanking();
    ASSERT_TRUE(s.Load(Tab::CountryScore));
    ASSERT_TRUE(s.ranking->IsCountryFound());
    // KR is the sole country in the table, which makes it first and worth 5000.
    EXPECT_EQ(s.ranking->myCountryRanking, 1);
    EXPECT_EQ(s.ranking->myCountryRewardAmount, 5000);
    // The country code and the translated suffix are joined without a space; "T:" comes from the
    // scene's translator.
    EXPECT_EQ(s.ranking->countryScoreMyCountryText->text, "KRT:국가랭킹표기");
    EXPECT_EQ(s.ranking->countryScoreMyRewardAmountText->text, "5000");
    EXPECT_TRUE(s.ranking->countryScoreRewardButton->interactable());
    EXPECT_TRUE(s.ranking->countryScoreRewardButtonHeaderObject->activeSelf());

    const int coins = s.world.user().assetData->nowCoin;
    // Drops the batches recorded so far, so the count below covers the claim alone.
    s.world.batches.clear();
    s.ranking->ClickCountryScoreReward();
    s.ranking->ClickCountryScoreReward(); // while the save is out
    ASSERT_TRUE(s.world.Settle());
    s.Step(2);
    // Two clicks, one batch: the second click was ignored and cannot pay twice.
    ASSERT_EQ(s.world.batches.size(), 1u);
    // The batch carries the new total, not the 5000 added. A missing path yields a null value
    // here, which fails the comparison instead of throwing.
    EXPECT_EQ(s.world.batches[0].value(s.world.UserPath("coin"), Json()), coins + 5000);
    // The claim time travels in the same batch as the coins, so the two are sent together.
    EXPECT_TRUE(s.world.batches[0].contains(s.world.UserPath("gainedCountryRewardTime")));
    EXPECT_EQ(s.world.user().assetData->nowCoin, coins + 5000);
    EXPECT_TRUE(s.world.user().countryRewardData->IsGainedRewardToday());
    EXPECT_FALSE(s.ranking->countryScoreRewardButton->interactable());
    EXPECT_TRUE(s.ranking->remainTimeHeaderText->activeSelf());
    // The clock stands at noon, which leaves twelve hours until the next day begins.
    EXPECT_EQ(s.ranking->remainTimeText->text, "12:00:00");
    EXPECT_EQ(s.show->assetGainShowPool->countActive(), UI_PopUp_Ranking::kRewardIcons);

    // The next server day turns the button back on.
    s.world.SetNow(At(2025, 3, 6, 0, 0, 5));
    // The test fires the day change itself, after moving the clock, so that listeners already see
    // the new date.
    s.world.user().onChangeDayUpdateData.Fire();
    EXPECT_TRUE(s.ranking->countryScoreRewardButton->interactable());
    EXPECT_FALSE(s.ranking->remainTimeHeaderText->activeSelf());
}

TEST(RankingPopUpTest, AFailedReadOrClaimLeavesEverythingAndTheNextTryGoesAtOnce) {
    RankingScene s(true);
    s.Write("countryScore/KR", {{"score", "5000"}});
    S_PopUpController::Instance()->OpenPopUp(UI_PopUp_Ranking::kPopUpId);
    // Lets the world read finish first, so the country totals are the one read that meets the
    // stopped server.
    ASSERT_TRUE(s.Load(Tab::World));

    // The server is away for one read: its loading image hides, the tab stays empty and
    // keeps its last-load time, so the next selection reads at once.
    testsupport::LoopbackBackend& backend = s.world.backend();
    const std::string url = backend.BaseUrl();
    // Takes the port after the last colon of the address and fixes it before the stop, so the
    // restarted server answers where the clients still look for it.
    backend.options.port = std::stoi(url.substr(url.rfind(':') + 1));
    backend.Stop();
    const DateTime lastLoad = s.ranking->lastCountryScoreRankingLoadTime;
    s.ranking->LoadCountryScoreRanking();
    EXPECT_TRUE(s.ranking->countryScoreRankingLoadingImage->activeSelf());
    // True here means the failed read has ended; the empty list and the unchanged time below show
    // that it brought nothing.
    ASSERT_TRUE(s.Load(Tab::CountryScore));
    EXPECT_FALSE(s.ranking->countryScoreRankingLoadingImage->activeSelf());
    EXPECT_EQ(s.Rows(Tab::CountryScore), 0u);
    EXPECT_EQ(s.ranking->lastCountryScoreRankingLoadTime, lastLoad);
    ASSERT_TRUE(backend.Start());
    // The clock has not moved since the failure. Had that attempt been stamped, the 600 s rule
    // would block this read.
    s.ranking->LoadCountryScoreRanking();
    ASSERT_TRUE(s.Load(Tab::CountryScore));
    ASSERT_EQ(s.Rows(Tab::CountryScore), 1u);
    ASSERT_TRUE(s.ranking->countryScoreRewardButton->interactable());

    // A refused claim: no coins, no stamp, the cover hooks off, the button on again.
    const int coins = s.world.user().assetData->nowCoin;
    // Counts the subscribers before the claim. A hook left behind by a failed save would run again
    // on later ones.
    const std::size_t coverOn = s.world.facade->loadingCoverOn.size();
    const std::size_t coverOff = s.world.facade->loadingCoverOff.size();
    s.world.FailNextBatch();
    s.ranking->ClickCountryScoreReward();
    EXPECT_FALSE(s.ranking->countryScoreRewardButton->interactable()) << "while the save is out";
    // The result is not checked, unlike after the other claims, because this save is meant to
    // fail.
    s.world.Settle();
    s.Step(2);
    EXPECT_EQ(s.world.user().assetData->nowCoin, coins);
    EXPECT_FALSE(s.world.user().countryRewardData->IsGainedRewardToday());
    EXPECT_EQ(s.world.facade->loadingCoverOn.size(), coverOn);
    EXPECT_EQ(s.world.facade->loadingCoverOff.size(), coverOff);
    EXPECT_EQ(s.show->assetGainShowPool->countActive(), 0);
    EXPECT_TRUE(s.ranking->countryScoreRewardButton->interactable());
    // The refusal applied to one batch, and without a claim time the same day still allows a
    // payment.
    s.ranking->ClickCountryScoreReward();
    ASSERT_TRUE(s.world.Settle());
    EXPECT_EQ(s.world.user().assetData->nowCoin, coins + 5000);
    EXPECT_TRUE(s.world.user().countryRewardData->IsGainedRewardToday());
}

TEST(RankingPopUpTest, TheExplanationClosesOncePerOpening) {
    RankingScene s(false);
    s.ranking->ClickCountryRankingRewardPopUp();
    // Twenty frames are a third of a second, enough for the opening or closing to finish.
    s.Step(20);
    ASSERT_TRUE(s.reward->isNowOpen);
    s.reward->ClosePopUp();
    EXPECT_TRUE(s.reward->isClicked);
    s.reward->isNowOpen = true; // a second request must not start a second closing
    // Had this call been carried out, isNowOpen would be false again. It stays true, because
    // isClicked is still set from the first closing.
    s.reward->ClosePopUp();
    EXPECT_TRUE(s.reward->isNowOpen);
    // Undoes the forced value, so the closing already under way ends in a consistent state.
    s.reward->isNowOpen = false;
    s.Step(20);
    EXPECT_FALSE(s.reward->isNowOpen);
    EXPECT_FALSE(s.reward->gameObject()->activeSelf());
    // Opening again has to clear isClicked, otherwise the last ClosePopUp would be ignored and the
    // pop-up would stay open.
    s.ranking->ClickCountryRankingRewardPopUp();
    s.Step(20);
    EXPECT_TRUE(s.reward->isNowOpen);
    s.reward->ClosePopUp();
    s.Step(20);
    EXPECT_FALSE(s.reward->isNowOpen);
}

} // namespace
