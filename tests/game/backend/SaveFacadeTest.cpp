/*
 * Checks how the game saves a player's record. UpdateSaveData only stages values and callbacks;
 * SaveDataAtOnce sends all that is staged as one batch, which later runs either its success or its
 * failed callbacks after the loading cover is taken off. The tests follow this path through
 * merging, refusal, overlapping batches, sign-out, scene changes and time-outs. Most compare one
 * log that holds cover events and callbacks together, because their order matters.
 */
#include "BackendWorld.h"
#include "game/backend/firebase/WhileAlive.h"
#include "support/HoldingProxy.h"

namespace backendtest {
namespace {

using testsupport::HoldingProxy;

class SaveFacadeTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        uid = install->SignInAnonymously();
        ASSERT_FALSE(uid.empty());
        // Cover events go to the same log as the callbacks of Note, so one comparison checks the
        // order between them.
        facade().loadingCoverOn.Subscribe([this] { log.push_back("cover on"); });
        facade().loadingCoverOff.Subscribe([this] { log.push_back("cover off"); });
    }
    M_FirebaseManager& facade() { return *install->facade; }
    std::string Own(const std::string& rest) const { return "users/" + uid + "/" + rest; }
    CallBack Note(std::string what) {
        return [this, what] { log.push_back(what); };
    }
    // A batch leaves the count when it ends, whether it succeeded or failed, so this does not
    // prove that anything was stored.
    bool AwaitBatches() {
        return install->Pump([&] { return facade().InFlightBatchCount() == 0; });
    }
    std::string uid;
    std::vector<std::string> log;
};

TEST_F(SaveFacadeTest, SamePlaceStagedTwiceSendsTheLaterValueAndRunsBothCallbacks) {
    facade().UpdateSaveData({{Own("coin/"), 100}}, Note("first"), nullptr);
    // "coin/" and "//coin" name the same place once extra slashes are removed. The later value 250
    // replaces 100, but callbacks add up, so both run.
    facade().UpdateSaveData({{"users/" + uid + "//coin", 250}}, Note("second"), nullptr);
    EXPECT_EQ(facade().StagedCount(), 1u);
    EXPECT_EQ(facade().SaveTargetData(), (Json{{Own("coin"), 250}}));
    facade().SaveDataAtOnce(FBDBType::User);
    EXPECT_EQ(facade().StagedCount(), 0u);
    ASSERT_TRUE(AwaitBatches());
    EXPECT_EQ(log, (std::vector<std::string>{"cover on", "cover off", "first", "second"}));
    EXPECT_EQ(install->Read(FBDBType::User, Own("coin")), 250);
}

TEST_F(SaveFacadeTest, ParentAndChildStagedTogetherSendTheLaterWriteOfEachPlace) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, Json>> writes;
        Json stored;
    };
    // A later child write is folded into the staged parent: {a:1, b:2} followed by b = 3 gives
    // {a:1, b:3}. A later parent write discards the child, and a null removes it.
    const Case cases[] = {
        {"child after parent",
         {{"daily", {{"a", 1}, {"b", 2}}}, {"daily//b/", 3}},
         {{"a", 1}, {"b", 3}}},
        {"parent after child", {{"daily/b", 3}, {"daily/", {{"a", 1}}}}, {{"a", 1}}},
        {"child removed after parent",
         {{"daily", {{"a", 1}, {"b", 2}}}, {"daily/a", nullptr}},
         {{"b", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stored value starts with a key that no case writes; it must be gone afterwards,
        // since staging the parent replaces the whole place.
        ASSERT_TRUE(install->Write(FBDBType::User, {{Own("daily"), {{"old", true}}}}));
        for (const auto& [path, value] : c.writes)
            facade().UpdateSaveData({{Own(path), value}}, nullptr, nullptr);
        // Parent and child must not both be sent, so two writes end up as one staged place.
        EXPECT_EQ(facade().StagedCount(), 1u);
        facade().SaveDataAtOnce(FBDBType::User);
        ASSERT_TRUE(AwaitBatches());
        EXPECT_EQ(install->Read(FBDBType::User, Own("daily")), c.stored);
    }
}

TEST_F(SaveFacadeTest, FlushWithNothingStagedDoesNothingAndKeepsStagedCallbacks) {
    // An empty object stages no value but still adds its callback, which ties it to whichever
    // batch goes out next.
    facade().UpdateSaveData(Json::object(), Note("companion"), nullptr);
    facade().SaveDataAtOnce(FBDBType::User);
    install->driver().Run(3, 0);
    EXPECT_TRUE(log.empty()) << "no cover event, no request";
    // The kept callback now rides with this batch and runs first, as it was staged first.
    facade().UpdateSaveData({{Own("gem"), 5}}, Note("gem"), nullptr);
    facade().SaveDataAtOnce(FBDBType::User);
    ASSERT_TRUE(AwaitBatches());
    EXPECT_EQ(log, (std::vector<std::string>{"cover on", "cover off", "companion", "gem"}));
}

TEST_F(SaveFacadeTest, WriteStagedWhileABatchIsInFlightGoesWithTheNextFlush) {
    facade().UpdateSaveData({{Own("coin"), 1}}, Note("batch 1"), Note("batch 1 failed"));
    facade().SaveDataAtOnce(FBDBType::User);
    // Staged after batch 1 was sent, so neither its value nor its callbacks may end with that
    // batch.
    facade().UpdateSaveData({{Own("gem"), 2}}, Note("batch 2"), Note("batch 2 failed"));
    EXPECT_EQ(facade().InFlightBatchCount(), 1u);
    // The first answer arrives before the second flush.
    ASSERT_TRUE(AwaitBatches());
    EXPECT_EQ(log, (std::vector<std::string>{"cover on", "cover off", "batch 1"}));
    // The answer to batch 1 must not send what was staged in the meantime; only a flush does.
    EXPECT_EQ(install->Read(FBDBType::User, Own("gem")), nullptr);
    facade().SaveDataAtOnce(FBDBType::User);
    ASSERT_TRUE(AwaitBatches());
    EXPECT_EQ(log, (std::vector<std::string>{"cover on", "cover off", "batch 1", "cover on",
                                             "cover off", "batch 2"}));
    EXPECT_EQ(install->Read(FBDBType::User, Own("gem")), 2);
}

TEST_F(SaveFacadeTest, TwoBatchesInFlightEachEndWithTheirOwnChain) {
    facade().UpdateSaveData({{Own("coin"), 1}}, Note("one"), nullptr);
    facade().SaveDataAtOnce(FBDBType::User);
    facade().UpdateSaveData({{Own("gem"), 2}}, Note("two"), nullptr);
    facade().SaveDataAtOnce(FBDBType::User);
    EXPECT_EQ(facade().InFlightBatchCount(), 2u);
    ASSERT_TRUE(AwaitBatches());
    // Only counts are checked, since the test does not depend on which of the two batches is
    // answered first.
    EXPECT_EQ(std::count(log.begin(), log.end(), "cover on"), 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "cover off"), 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "one"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "two"), 1);
}

TEST_F(SaveFacadeTest, FailedBatchRunsOnlyItsFailedChainEvenAfterTheNextSucceeds) {
    // The record database refuses a value it cannot store (a key with "."): the whole batch.
    facade().UpdateSaveData({{Own("inventory"), {{"bad.key", 1}}}}, Note("bad saved"),
                            Note("bad failed"));
    facade().UpdateSaveData({{Own("coin"), 9}}, Note("coin saved"), nullptr);
    facade().SaveDataAtOnce(FBDBType::User);
    ASSERT_TRUE(AwaitBatches());
    // The valid coin write shares the refused batch, so its success callback does not run either.
    EXPECT_EQ(log, (std::vector<std::string>{"cover on", "cover off", "bad failed"}));
    EXPECT_EQ(install->Read(FBDBType::User, Own("coin")), nullptr) << "nothing is re-sent";

    log.clear();
    facade().UpdateSaveData({{Own("gem"), 1}}, Note("next saved"), nullptr);
    facade().SaveDataAtOnce(FBDBType::User);
    ASSERT_TRUE(AwaitBatches());
    // The chains of the failed batch are gone: neither "bad saved" nor "coin saved" may turn up
    // with this one.
    EXPECT_EQ(log, (std::vector<std::string>{"cover on", "cover off", "next saved"}));
}

TEST_F(SaveFacadeTest, WritesOutsideThePlayersRecordAreDroppedAtOnce) {
    struct Case {
        const char* name;
        Json data;
    };
    // The third case is what an inventory path plus "i105" becomes when the path is empty. In the
    // last one the valid coin is dropped with the bad pair, since a call is taken whole or not at
    // all.
    const Case cases[] = {
        {"another player's record", {{"users/someoneElse/coin", 1}}},
        {"the users root", {{"users/", Json::object()}}},
        {"a key appended to a path built without a user", {{"i105", 3}}},
        {"the database root", {{"", Json::object()}}},
        {"one bad pair spoils the call", {{Own("coin"), 5}, {"ranking/x", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Debug::ClearCaptured();
        int failed = 0, saved = 0;
        facade().UpdateSaveData(
            c.data, [&] { ++saved; }, [&] { ++failed; });
        // No frame has been stepped yet, so the failed callback must have run inside
        // UpdateSaveData.
        EXPECT_EQ(failed, 1) << "in the call";
        EXPECT_EQ(facade().StagedCount(), 0u);
        EXPECT_TRUE(Debug::CaptureContains("was dropped"));
        // With nothing staged, the flush must not even raise the cover, which the empty log at the
        // end confirms.
        facade().SaveDataAtOnce(FBDBType::User);
        install->driver().Run(2, 0);
        EXPECT_EQ(saved, 0);
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(SaveFacadeTest, WithNobodySignedInUserPathsAreEmptyAndTheWriteIsDropped) {
    install->auth->SignOut();
    ASSERT_EQ(VarList::FBDBHaveCoinPath(), "");
    int failed = 0;
    facade().UpdateSaveData({{VarList::FBDBHaveCoinPath(), 5}}, nullptr, [&] { ++failed; });
    // The inventory path is empty as well, so the key alone is left as the path; it has to be
    // refused and not written at the root.
    facade().UpdateSaveData({{VarList::FBDBInventoryPath() + "i105", 1}}, nullptr,
                            [&] { ++failed; });
    EXPECT_EQ(failed, 2);
    EXPECT_TRUE(Debug::CaptureContains("(nobody is signed in)"));
    EXPECT_EQ(facade().StagedCount(), 0u);

    bool existFailed = false;
    facade().CheckExistUser(nullptr, nullptr, [&] { existFailed = true; });
    EXPECT_TRUE(existFailed) << "fails at once without a request";
}

TEST_F(SaveFacadeTest, CheckExistUserReadsTheSignedInPlayersRecord) {
    // The order matters: the first pass needs the record to be absent, and the second one writes
    // it.
    for (bool exists : {false, true}) {
        SCOPED_TRACE(exists ? "record" : "no record");
        if (exists) {
            ASSERT_TRUE(install->Write(FBDBType::User, {{Own("name"), "Mina"}}));
        }
        std::vector<std::string> order;
        Json record;
        facade().CheckExistUser(
            [&](const cloud::DataSnapshot& s) {
                // A missing record is still a successful read; the caller learns of it from
                // Exists(), not from the failed callback.
                order.push_back(s.Exists() ? "exists" : "missing");
                record = Json::parse(s.Exists() ? s.GetRawJsonValue() : "null");
            },
            [&] { order.push_back("success"); }, [&] { order.push_back("failed"); });
        ASSERT_TRUE(install->Pump([&] { return order.size() >= 2; }));
        EXPECT_EQ(order, (std::vector<std::string>{exists ? "exists" : "missing", "success"}));
        if (exists) {
            EXPECT_EQ(record, (Json{{"name", "Mina"}}));
        }
    }
}

TEST_F(SaveFacadeTest, SceneUnloadDropsCoverHandlersWhileASaveIsInFlight) {
    engine::SceneManager::RegisterScene("Next", [](engine::Scene) {});
    install->core->SetEnabled(false); // hold the answer in its queue until the unload is done
    facade().UpdateSaveData({{Own("coin"), 3}}, Note("saved"), nullptr);
    facade().SaveDataAtOnce(FBDBType::User);
    engine::SceneManager::LoadScene("Next");
    install->driver().Step(0);
    install->core->SetEnabled(true);
    ASSERT_TRUE(AwaitBatches());
    // "cover on" was logged at the flush, before the scene changed. The unload removes the cover
    // handlers, but the save callback belongs to the batch and still runs.
    EXPECT_EQ(log, (std::vector<std::string>{"cover on", "saved"}));
    EXPECT_EQ(facade().loadingCoverOff.size(), 0u);
}

TEST_F(SaveFacadeTest, ScreenCallbacksOfADestroyedScreenAreDroppedRecordCallbacksRun) {
    struct Screen : engine::Component {};
    auto* screen = engine::GameObject::Create("Shop")->AddComponent<Screen>();
    int screenCalls = 0, recordCalls = 0;
    facade().UpdateSaveData(
        {{Own("coin"), 4}}, [&] { ++recordCalls; }, nullptr);
    // Empty data adds a screen callback to the batch that already holds the coin write.
    facade().UpdateSaveData(Json::object(), WhileAlive(screen, [&] { ++screenCalls; }), nullptr);
    facade().loadingCoverOff.Subscribe(WhileAlive(screen, [&] { ++screenCalls; }));
    facade().SaveDataAtOnce(FBDBType::User);
    // Destroyed while the batch is in flight, so both wrapped callbacks come due for a screen that
    // no longer exists.
    engine::DestroyImmediate(screen->gameObject());
    ASSERT_TRUE(AwaitBatches());
    EXPECT_EQ(recordCalls, 1);
    EXPECT_EQ(screenCalls, 0);
}

// Time-outs of a batch: the answer is held back by a proxy.
TEST(SaveFacadeTimeoutTest, TimedOutBatchRunsItsFailedChainOnceAndTheLateAnswerIsDropped) {
    testsupport::LoopbackBackend backend;
    HoldingProxy proxy(backend.server().Port());
    // The game talks to the proxy and not to the server, so single answers can be held back.
    GameInstall game(backend, "player", proxy.BaseUrl());
    ASSERT_TRUE(game.Start());
    std::string uid = game.SignInAnonymously();
    std::vector<std::string> log;
    game.facade->loadingCoverOff.Subscribe([&] { log.push_back("cover off"); });
    // Set after signing in, so that only the save is held and the requests before it pass.
    proxy.Hold("/db/user/update");
    game.facade->UpdateSaveData(
        {{"users/" + uid + "/coin", 8}}, [&] { log.push_back("saved"); },
        [&] { log.push_back("failed"); });
    game.facade->SaveDataAtOnce(FBDBType::User);
    ASSERT_TRUE(proxy.WaitHeld(1));
    // The batch times out at 20 seconds: 19.9 must change nothing, and the next 0.1 ends it.
    game.driver().Step(19.9);
    EXPECT_TRUE(log.empty());
    game.driver().Step(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"cover off", "failed"}));
    proxy.Release();
    ASSERT_TRUE(proxy.WaitDelivered(1));
    // Delivery by the proxy does not mean that the game has handled the answer, so frames run
    // until its message appears. Only then does an unchanged log prove something.
    ASSERT_TRUE(game.Pump(
        [&] { return Debug::CaptureContains("came after its time-out and was dropped"); }));
    game.driver().Run(3, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"cover off", "failed"}));
    EXPECT_EQ(game.facade->InFlightBatchCount(), 0u);
}

} // namespace
} // namespace backendtest
