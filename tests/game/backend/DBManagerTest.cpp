/*
 * Drives the database manager through start, sign-in and requests against a loopback backend.
 * Answers are queued and run when the driver steps, so the tests pump until a counter or log
 * changes and only then check it. The first tests cover reads, writes and existence flags. A
 * second fixture holds answers in a proxy to race them against the time-out, and the remaining
 * tests follow listeners from registration to removal, refusal or restart. Another user's path or
 * the Common database serves to provoke a refusal.
 */
#include "BackendWorld.h"
#include "game/backend/firebase/WhileAlive.h"
#include "support/HoldingProxy.h"

namespace backendtest {
namespace {

using testsupport::HoldingProxy;

class DBManagerTest : public BackendTest {
protected:
    // Tests begin signed in, because their paths need the uid. A failed assertion here keeps the
    // test body from running.
    void SetUp() override {
        BackendTest::SetUp();
        uid = install->SignInAnonymously();
        ASSERT_FALSE(uid.empty());
    }
    // Own("coin") gives "users/", the uid, then "/coin". It is useful only after SetUp has filled
    // uid.
    std::string Own(const std::string& rest) const { return "users/" + uid + "/" + rest; }
    std::string uid;
};

TEST_F(DBManagerTest, EmptyPathReadsTheCommonRootWhateverTheDatabase) {
    for (FBDBType type : {FBDBType::User, FBDBType::Ranking, FBDBType::Common}) {
        SCOPED_TRACE(FBDBTypeName(type));
        Json root = install->Read(type, "");
        ASSERT_TRUE(root.is_object());
        // The empty default makes a missing key show up as a mismatch, with the whole root
        // printed.
        EXPECT_EQ(root.value("aosVer", ""), POPTOWER_VERSION) << root.dump();
    }
}

TEST_F(DBManagerTest, ReadGivesTheSnapshotThenSuccessAndRecordsExistence) {
    ASSERT_TRUE(install->Write(FBDBType::User, {{Own("coin"), 7}}));
    struct Case {
        std::string path;
        bool exists;
        Json value;
    };
    // The gem path was not written. Reading it still counts as a success, with a null value and a
    // false existence flag.
    for (const Case& c : {Case{Own("coin"), true, 7}, Case{Own("gem"), false, nullptr}}) {
        SCOPED_TRACE(c.path);
        std::vector<std::string> order;
        Json seen;
        install->db->LoadData(
            FBDBType::User, c.path,
            [&](const cloud::DataSnapshot& s) {
                order.push_back("value");
                seen = s.Value();
                EXPECT_EQ(install->db->IsExistsData(c.path), c.exists)
                    << "the cache is set before the value callback";
            },
            [&] { order.push_back("success"); }, [&] { order.push_back("failed"); });
        // A success logs two entries and a failure one, so a refused read ends the pump at once
        // instead of waiting out its limit.
        ASSERT_TRUE(install->Pump(
            [&] { return order.size() >= 2 || (!order.empty() && order[0] == "failed"); }));
        EXPECT_EQ(order, (std::vector<std::string>{"value", "success"}));
        EXPECT_EQ(seen, c.value);
        EXPECT_EQ(install->db->IsExistsData(c.path), c.exists);
    }
    // An unread path counts as absent until SetExistsData stores a flag for it by hand.
    EXPECT_FALSE(install->db->IsExistsData("never/read"));
    install->db->SetExistsData("never/read", true);
    EXPECT_TRUE(install->db->IsExistsData("never/read"));
}

TEST_F(DBManagerTest, DoubledAndTrailingSeparatorsNameTheSamePlace) {
    ASSERT_TRUE(
        install->Write(FBDBType::User, {{"users/" + uid + "//dailyAchievement//list/", 3}}));
    EXPECT_EQ(install->Read(FBDBType::User, Own("dailyAchievement/list")), 3);
    EXPECT_EQ(install->Read(FBDBType::User, "/" + Own("dailyAchievement/list/")), 3);
}

TEST_F(DBManagerTest, MultiPathUpdateIsAllOrNothing) {
    ASSERT_TRUE(install->Write(FBDBType::User, {{Own("coin"), 1}, {Own("gem"), 2}}));
    // The coin path alone would be accepted, but the other user's path gets the whole update
    // refused. Were the entries applied one by one, coin would read 100 below.
    EXPECT_FALSE(
        install->Write(FBDBType::User, {{Own("coin"), 100}, {"users/someoneElse/coin", 100}}));
    EXPECT_EQ(install->Read(FBDBType::User, Own("coin")), 1) << "nothing of a refused update";
    EXPECT_EQ(install->Read(FBDBType::User, Own("gem")), 2);
}

TEST_F(DBManagerTest, ExistenceChecksHandOverOnlyTheFlag) {
    ASSERT_TRUE(install->Write(FBDBType::User, {{Own("name"), "Mina"}}));
    struct Case {
        const char* name;
        bool confirm;
        std::string path;
        bool exists;
    };
    for (const Case& c :
         {Case{"check", false, Own("name"), true}, Case{"check missing", false, Own("key"), false},
          Case{"confirm", true, Own("name"), true},
          Case{"confirm missing", true, Own("heart"), false}}) {
        SCOPED_TRACE(c.name);
        // Starts empty, so a result callback that did not run differs from one that reported
        // false.
        std::optional<bool> flag;
        bool success = false;
        auto result = [&](bool exists) { flag = exists; };
        if (c.confirm)
            install->db->ConfirmExistsData(
                c.path, result, [&] { success = true; }, nullptr);
        else
            install->db->CheckExistsData(
                c.path, result, [&] { success = true; }, nullptr);
        // Waiting for success alone also checks order: the result callback must have run by then,
        // or flag is still empty.
        ASSERT_TRUE(install->Pump([&] { return success; }));
        EXPECT_EQ(flag, c.exists);
        // Only the confirming check keeps the answer; a missing path reads false either way.
        EXPECT_EQ(install->db->IsExistsData(c.path), c.confirm && c.exists);
    }
}

TEST_F(DBManagerTest, CommonWritesEndByTheirAnswer) {
    // Players may not write the Common database, so every one of these is refused.
    int saved = 0;
    // SaveData takes a single callback, which runs for a refused write too, so saved still reaches
    // 1.
    install->db->SaveData("notice", "hello", [&] { ++saved; });

    int ok = 0, faulted = 0;
    install->db->SaveStringData(
        "notice", "{not json", [&] { ++ok; }, [&] { ++faulted; });
    // One frame is enough, as this failure is already queued and waits for no answer.
    install->driver().Step(0);
    EXPECT_EQ(faulted, 1) << "text that is not JSON fails without a request";
    // This text parses, so it goes to the backend and is refused there, which brings faulted to 2.
    install->db->SaveStringData(
        "notice", R"({"a":1})", [&] { ++ok; }, [&] { ++faulted; });

    // Set by hand so that the removal has a flag to clear. The flag is read inside the callback to
    // show that it is cleared by then, even though the removal is refused.
    install->db->SetExistsData("notice", true);
    int removed = 0;
    // Starts true, so the check below fails if the callback does not run.
    bool flagAtCallback = true;
    install->db->RemoveData("notice", [&] {
        ++removed;
        flagAtCallback = install->db->IsExistsData("notice");
    });
    ASSERT_TRUE(install->Pump([&] { return saved && faulted == 2 && removed; }));
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(flagAtCallback);
}

TEST_F(DBManagerTest, RequestsBeforeTheStartFailOnTheMainThread) {
    // The started game is dropped first. The fresh one is never started, so it has no database to
    // send a request to.
    install.reset();
    GameInstall fresh(backend, "fresh");
    int failed = 0;
    fresh.db->LoadData(FBDBType::User, "users/x", nullptr, nullptr, [&] { ++failed; });
    fresh.db->SaveDataAtOnce(FBDBType::User, {{"users/x/coin", 1}}, nullptr, [&] { ++failed; });
    // A caller may rely on its failure callback not running before the request call has returned.
    EXPECT_EQ(failed, 0) << "not inside the call";
    fresh.driver().Step(0);
    EXPECT_EQ(failed, 2);
}

TEST_F(DBManagerTest, AnswerForADestroyedScreenIsDroppedAndTheRestRuns) {
    struct Screen : engine::Component {
        int shown = 0;
    };
    auto* screen = engine::GameObject::Create("Screen")->AddComponent<Screen>();
    int shown = 0, recorded = 0;
    // The value and failure callbacks are tied to the screen, but the success callback is not. It
    // still counts, which proves that the answer came and that only the tied callbacks were
    // dropped.
    install->db->LoadData(
        FBDBType::User, Own("coin"),
        WhileAlive(screen, [&](const cloud::DataSnapshot&) { ++shown; }), [&] { ++recorded; },
        WhileAlive(screen, [&] { ++shown; }));
    // No step has run since the request, so the answer can be delivered only after the screen is
    // gone.
    engine::DestroyImmediate(screen->gameObject());
    ASSERT_TRUE(install->Pump([&] { return recorded == 1; }));
    install->driver().Step(0);
    EXPECT_EQ(shown, 0);
}

// ---- the 20-second time-out ------------------------------------------------------------

class TimeoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::ClearCaptured();
        proxy = std::make_unique<HoldingProxy>(backend.server().Port());
        // The game gets the proxy's address instead of the backend's, so its answers can be held
        // on the way back.
        install = std::make_unique<GameInstall>(backend, "player", proxy->BaseUrl());
        ASSERT_TRUE(install->Start());
        uid = install->SignInAnonymously();
        ASSERT_FALSE(uid.empty());
    }
    void TearDown() override {
        // The game goes before the proxy it talks through. The backend is a member and outlives
        // both.
        install.reset();
        proxy.reset();
    }
    testsupport::LoopbackBackend backend;
    std::unique_ptr<HoldingProxy> proxy;
    std::unique_ptr<GameInstall> install;
    std::string uid;
};

// When the held answer reaches the game, in game time after the request was sent.
struct Race {
    const char* name;
    std::vector<double> stepsBeforeAnswer; // game time passed while the answer is held
    double frameAfterAnswer;               // the frame that follows the answer's arrival
    bool succeeds;
    int failedFrame; // index into stepsBeforeAnswer of the frame that times out (-1: after)
};

// The first row totals 19.9 + 0.05 = 19.95 s, just inside the limit. The second reaches 20.1 s in
// the frame that also finds the answer queued, and the time-out wins. The third reaches 20 s in
// its second frame, index 1, and the answer follows 5 s later.
const Race kRaces[] = {
    {"answered at 19.95 s", {19.9}, 0.05, true, 0},
    {"answer queued in the frame the time-out fires", {19.9}, 0.2, false, -1},
    {"answered at 25 s, after the time-out at 20 s", {19.9, 0.1, 5.0}, 0, false, 1},
};

TEST_F(TimeoutTest, ReadsAndWritesEndOnceByAnswerOrTimeout) {
    // Runs on across reads and writes, because the proxy is asked for totals: the fourth request
    // waits until four answers have been held, then delivered.
    int rows = 0;
    for (bool write : {false, true}) {
        for (const Race& race : kRaces) {
            SCOPED_TRACE(std::string(write ? "write: " : "read: ") + race.name);
            Debug::ClearCaptured();
            // Set before the request goes out, or its answer could pass through unheld.
            proxy->Hold("/db/user");
            int success = 0, failed = 0;
            std::vector<int> failedAt;
            auto onSuccess = [&] { ++success; };
            auto onFailed = [&] { ++failed; };
            if (write)
                install->db->SaveDataAtOnce(FBDBType::User, {{"users/" + uid + "/coin", 5}},
                                            onSuccess, onFailed);
            else
                install->db->LoadData(FBDBType::User, "users/" + uid + "/coin", nullptr, onSuccess,
                                      onFailed);
            ++rows;
            // Waits in real time until the answer is held. Game time moves only with the steps
            // that follow, so the race does not depend on the machine's speed.
            ASSERT_TRUE(proxy->WaitHeld(rows));
            for (std::size_t i = 0; i < race.stepsBeforeAnswer.size(); ++i) {
                install->driver().Step(race.stepsBeforeAnswer[i]);
                // Keeps only the first frame in which a failure was seen.
                if (failed && failedAt.empty())
                    failedAt.push_back(int(i));
            }
            // failedFrame counts only for rows that fail while the answer is held. The first row
            // carries 0 but succeeds, so it takes the other branch, as does the row with -1.
            if (race.failedFrame >= 0 && !race.succeeds) {
                EXPECT_EQ(failedAt, std::vector<int>{race.failedFrame}) << "times out at 20 s";
            } else
                EXPECT_EQ(failed, 0) << "nothing before 20 s";
            // A zero frame marks the row that has already timed out. No callback is left to wait
            // for, so the log line is the sign that the late answer arrived and was dropped.
            bool lateDrop = race.frameAfterAnswer == 0;
            proxy->Release();
            ASSERT_TRUE(proxy->WaitDelivered(rows));
            if (lateDrop) {
                ASSERT_TRUE(install->Pump([&] {
                    return Debug::CaptureContains("came after its time-out and was dropped");
                }));
            } else {
                // The answer must be queued before the next step, so that one frame both adds the
                // last 0.05 or 0.2 s and finds the answer. Sleeping instead of stepping keeps game
                // time still.
                auto end = std::chrono::steady_clock::now() + kDeadline;
                while (install->db->PendingCallBackCount() == 0 &&
                       std::chrono::steady_clock::now() < end)
                    std::this_thread::sleep_for(1ms);
                ASSERT_GT(install->db->PendingCallBackCount(), 0u) << "the answer is queued";
                install->driver().Step(race.frameAfterAnswer);
            }
            // If the time-out were still running after an answer, it would fire here and raise
            // failed. A second ending of either kind shows in the counts below.
            install->driver().Step(30); // well past any time-out
            install->driver().Step(0);
            EXPECT_EQ(success, race.succeeds ? 1 : 0);
            EXPECT_EQ(failed, race.succeeds ? 0 : 1);
        }
    }
}

// ---- value listeners -------------------------------------------------------------------

struct ListenerLog {
    // All three kinds of callback write to this one list, so their order can be compared.
    std::vector<std::string> events;
    std::vector<Json> values;
    // The callbacks made here point back to this log, so it must stay in place for as long as they
    // can run.
    DataSnapShotValueCallBack Data() {
        return [this](const cloud::DataSnapshot& s) {
            events.push_back("data");
            values.push_back(s.Value());
        };
    }
    CallBack Success() {
        return [this] { events.push_back("success"); };
    }
    CallBack Failed() {
        return [this] { events.push_back("failed"); };
    }
};

TEST_F(DBManagerTest, ListenerHandlerSkipsTheFirstEventThenQueuesDataBeforeSuccess) {
    ListenerLog log;
    // The handler is called directly and not registered, so the test decides which events come and
    // when.
    cloud::ValueListener handler =
        install->db->TransToValueChangedEventHandler(log.Data(), true, log.Success(), log.Failed());
    std::thread sdk([&] {
        handler.onValue(cloud::DataSnapshot("lastLogin", "unchanged"));
        handler.onValue(cloud::DataSnapshot("lastLogin", "other device"));
        handler.onError(cloud::Error::Make("permission_denied", "no access"));
    });
    // Joined before the step, so the callbacks run on this thread with all three events already
    // handed in.
    sdk.join();
    install->driver().Step(0);
    // Three events went in: the first is skipped, the second gives data then success, and the
    // error gives failed.
    EXPECT_EQ(log.events, (std::vector<std::string>{"data", "success", "failed"}));
    EXPECT_EQ(log.values, std::vector<Json>{"other device"});
    EXPECT_TRUE(Debug::CaptureContains("no access"));

    ListenerLog skippedError;
    // A new handler is needed because the first one has used up its skip.
    cloud::ValueListener first = install->db->TransToValueChangedEventHandler(
        skippedError.Data(), true, skippedError.Success(), skippedError.Failed());
    first.onError(cloud::Error::Make("permission_denied", "no access"));
    install->driver().Step(0);
    EXPECT_TRUE(skippedError.events.empty()) << "a skipped first event may be an error";
}

TEST_F(DBManagerTest, ListenerDeliversChangesAndOneRemovalEndsIt) {
    const std::string path = Own("lastLogin/");
    ASSERT_TRUE(install->Write(FBDBType::User, {{path, "first"}}));
    ListenerLog kept, ignored;
    install->db->AddValueChangedEventHandler(FBDBType::User, "lastLogin", path, false, kept.Data(),
                                             kept.Success(), kept.Failed());
    // The tag is already taken, so the count stays at 1 and these callbacks are not used.
    install->db->AddValueChangedEventHandler(FBDBType::User, "lastLogin", path, false,
                                             ignored.Data(), ignored.Success(), ignored.Failed());
    EXPECT_EQ(install->db->ValueChangedEventHandlerCount(), 1u);
    ASSERT_TRUE(install->Pump([&] { return kept.values.size() == 1; }));
    EXPECT_EQ(kept.values[0], "first");
    ASSERT_TRUE(install->Write(FBDBType::User, {{path, "second"}}));
    // One change logs two entries, so four mean that both values were fully delivered.
    ASSERT_TRUE(install->Pump([&] { return kept.events.size() == 4; }));
    EXPECT_EQ(kept.events, (std::vector<std::string>{"data", "success", "data", "success"}));
    EXPECT_EQ(kept.values[1], "second");
    EXPECT_TRUE(ignored.events.empty()) << "the second registration under the tag is unused";

    install->db->RemoveValueChangedEventHandler("lastLogin");
    install->db->RemoveValueChangedEventHandler("lastLogin"); // unknown now: nothing happens
    EXPECT_FALSE(install->db->HasValueChangedEventHandler("lastLogin"));
    ASSERT_TRUE(install->Write(FBDBType::User, {{path, "third"}}));
    // This round trip and the frames after it give a change event for the third value time to
    // arrive. values staying at 2 shows that the removal held.
    install->Read(FBDBType::User, path);
    install->driver().Run(5, 0);
    EXPECT_EQ(kept.values.size(), 2u);
}

TEST_F(DBManagerTest, ListenerWithFirstEventSkippedReportsTheNextChange) {
    const std::string path = Own("lastLogin/");
    ASSERT_TRUE(install->Write(FBDBType::User, {{path, "this device"}}));
    ListenerLog log;
    install->db->AddValueChangedEventHandler(FBDBType::User, "lastLogin", path, true, log.Data(),
                                             log.Success(), log.Failed());
    // The first event (whenever it arrives) is dropped; a later change comes through.
    std::string last;
    // The test cannot see when the skipped event arrives, and it may already carry one of these
    // writes. So up to 20 new values are written, each given 300 ms, until one is reported.
    for (int i = 0; i < 20 && log.events.empty(); ++i) {
        last = "device " + std::to_string(i);
        ASSERT_TRUE(install->Write(FBDBType::User, {{path, last}}));
        install->Pump([&] { return !log.events.empty(); }, 300ms);
    }
    ASSERT_TRUE(install->Pump([&] { return log.events.size() >= 2; }));
    EXPECT_EQ(log.events[0], "data");
    EXPECT_EQ(log.events[1], "success");
    // The loop stops writing once an event is logged, so the newest value delivered must be the
    // last one written.
    EXPECT_EQ(log.values.back(), last);
    EXPECT_NE(log.values.front(), "this device");
}

TEST_F(DBManagerTest, RefusedListenerIsForgottenSoItsTagCanBeUsedAgain) {
    ListenerLog refused;
    install->db->AddValueChangedEventHandler(FBDBType::User, "lastLogin",
                                             "users/someoneElse/lastLogin", false, refused.Data(),
                                             refused.Success(), refused.Failed());
    // The tag is registered at once. The refusal arrives later as an event, which logs failed and
    // frees the tag.
    EXPECT_TRUE(install->db->HasValueChangedEventHandler("lastLogin"));
    ASSERT_TRUE(install->Pump([&] { return !refused.events.empty(); }));
    EXPECT_EQ(refused.events, std::vector<std::string>{"failed"});
    EXPECT_FALSE(install->db->HasValueChangedEventHandler("lastLogin"));

    ASSERT_TRUE(install->Write(FBDBType::User, {{Own("lastLogin"), "now"}}));
    ListenerLog again;
    install->db->AddValueChangedEventHandler(FBDBType::User, "lastLogin", Own("lastLogin"), false,
                                             again.Data(), again.Success(), again.Failed());
    ASSERT_TRUE(install->Pump([&] { return again.events.size() == 2; }));
    EXPECT_EQ(again.values, std::vector<Json>{"now"});
}

TEST_F(DBManagerTest, ListenerWithoutALocationIsNotRegistered) {
    ListenerLog log;
    // An empty path gives a listener no location, although a read with an empty path gets the
    // common root.
    install->db->AddValueChangedEventHandler(FBDBType::User, "lastLogin", "", true, log.Data(),
                                             log.Success(), log.Failed());
    EXPECT_TRUE(Debug::CaptureContains("TargetRef Null"));
    EXPECT_FALSE(install->db->HasValueChangedEventHandler("lastLogin"));
}

TEST_F(DBManagerTest, RestartUnregistersEveryListener) {
    const std::string path = Own("lastLogin");
    ASSERT_TRUE(install->Write(FBDBType::User, {{path, "a"}}));
    ListenerLog before;
    install->db->AddValueChangedEventHandler(FBDBType::User, "lastLogin", path, false,
                                             before.Data(), before.Success(), before.Failed());
    ASSERT_TRUE(install->Pump([&] { return before.values.size() == 1; }));

    int outcome = 0;
    // This restarts the databases but keeps the signed-in user, so the path built from uid stays
    // valid.
    install->core->InitDB([&] { outcome = 1; }, [&] { outcome = -1; });
    ASSERT_TRUE(install->Pump([&] { return outcome != 0; }));
    EXPECT_EQ(install->db->ValueChangedEventHandlerCount(), 0u);

    ASSERT_TRUE(install->Write(FBDBType::User, {{path, "b"}}));
    ListenerLog after;
    // The restart freed the tag. Had the old entry remained, this registration would be ignored
    // and after would stay empty.
    install->db->AddValueChangedEventHandler(FBDBType::User, "lastLogin", path, false, after.Data(),
                                             after.Success(), after.Failed());
    ASSERT_TRUE(install->Pump([&] { return after.values.size() == 1; }));
    EXPECT_EQ(after.values[0], "b");
    // More frames give the old listener the chance to report "b", which would raise its count to
    // 2.
    install->driver().Run(5, 0);
    EXPECT_EQ(before.values.size(), 1u) << "the dropped listener no longer calls back";
}

} // namespace
} // namespace backendtest
