/*
 * Checks how the purchase manager turns store outcomes into cover signals, failure signals and one
 * completion event per purchase. The manager's hooks and a listening component write to one shared
 * log, so most tests compare the exact order of entries. A purchase is optionally scripted,
 * started, and then carried by running frames. Completions stay owed until confirmed, which is why
 * Launch can restart the game over the same folder and expect them again.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/services/Services.h"
#include "game/core/M_EventManager.h"
#include "game/store/iap/M_IapManager.h"
#include "services/iap/PurchaseService.h"
#include "support/TempDir.h"

namespace {

using iap::PurchaseScript;
using Outcome = PurchaseScript::Outcome;
using VarnelLibrary::EventSystem::EventManager;

// Thirty of these frames make 0.5 s, the purchase delay set in Launch, so Frames(30) takes a
// purchase just to its outcome.
constexpr double kFrame = 1.0 / 60;

// Stands in for the open store: hears completed purchases while active and, when asked,
// confirms each once "granted".
class StoreListener : public engine::Component {
public:
    // Points at the fixture's log, which outlives the component. It has to be set before the first
    // event arrives.
    std::vector<std::string>* log = nullptr;
    bool confirm = false;
    void OnEvent(EVENT_TYPE, engine::Object*, const IAPProductType& type) {
        log->push_back(std::string("event:") + ToString(type));
        if (confirm) {
            // Confirms from inside the event handler, so the manager must already count the
            // purchase as granted while it is still posting.
            EXPECT_TRUE(M_IapManager::Instance()->ConfirmPurchase(type));
        }
    }

protected:
    void OnEnable() override {
        EventManager::Instance()->AddListener<EVENT_TYPE::COMPLETE_IAP_PRODUCT>(
            this, &StoreListener::OnEvent);
    }
    void OnDisable() override {
        // The bus can be gone before this component when a run is torn down, hence the check.
        if (EventManager* bus = EventManager::Instance())
            bus->RemoveListener<EVENT_TYPE::COMPLETE_IAP_PRODUCT>(this, &StoreListener::OnEvent);
    }
};

class M_IapManagerTest : public ::testing::Test {
protected:
    // Declared before the driver, so it is destroyed after it and the folder exists for as long as
    // a run may use it.
    testsupport::TempDir temp;
    std::unique_ptr<engine::Driver> driver;
    M_IapManager* manager = nullptr;
    StoreListener* store = nullptr;
    std::vector<std::string> log;

    void SetUp() override {
        Debug::SetEchoToStderr(false);
        Debug::ClearCaptured();
        Launch();
    }

    // One run of the game over the same data folder; a second call quits the first.
    void Launch(bool withStore = true) {
        // Ends the old run first. With the assignment alone, the new driver would be built while
        // the old one was still alive.
        driver.reset();
        driver = std::make_unique<engine::Driver>();
        // The folder is what two runs have in common; owed purchases survive a restart through it.
        engine::Services::UsePersistentDataFolder(temp.path());
        iap::PurchaseOptions options;
        options.purchaseDelaySeconds = 0.5;
        Service().SetOptions(options);

        auto* managers = engine::GameObject::Create("Managers");
        managers->AddComponent<M_EventManager>();
        manager = managers->AddComponent<M_IapManager>();
        manager->loadingCoverOn.Subscribe([this] { log.push_back("on"); });
        manager->loadingCoverOff.Subscribe([this] { log.push_back("off"); });
        manager->onFailIapPay.Subscribe([this] { log.push_back("fail"); });
        // The old pointer belonged to the run that has just ended.
        store = nullptr;
        if (withStore)
            OpenStore();
    }

    void OpenStore() {
        store = engine::GameObject::Create("Store")->AddComponent<StoreListener>();
        store->log = &log;
    }

    // Looked up on each call, because a relaunch would leave a stored reference pointing at the
    // earlier run's service.
    iap::PurchaseService& Service() { return iap::PurchaseService::Current(); }
    void Frames(int n) { driver->Run(n, kFrame); }
    // Must come before BuyProduct. Tests that script nothing rely on the purchase completing.
    void Script(Outcome outcome) {
        PurchaseScript script;
        script.outcome = outcome;
        Service().ScriptPurchase(script);
    }
    using Log = std::vector<std::string>;
};

// The cover is up for exactly the store's run of the purchase; it comes down before the
// completion is posted, since the grant raises the same cover for its own save.
TEST_F(M_IapManagerTest, OutcomesDriveCoverFailureAndEvent) {
    struct Case {
        Outcome outcome;
        Log expected;
    } cases[] = {
        {Outcome::Completed, {"on", "off", "event:Package2"}},
        {Outcome::Failed, {"on", "off", "fail"}},
        {Outcome::Cancelled, {"on", "off"}},
        {Outcome::Deferred, {"on", "off"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.back());
        log.clear();
        Script(c.outcome);
        manager->BuyProduct(IAPProductType::Package2);
        // The cover is raised within the call, while the outcome needs frames to arrive.
        EXPECT_EQ(log, Log{"on"});
        EXPECT_TRUE(manager->IsPurchasing());
        Frames(30);
        EXPECT_EQ(log, c.expected);
        EXPECT_FALSE(manager->IsPurchasing());
        // Another half second would expose a late or repeated signal.
        Frames(30);
        EXPECT_EQ(log, c.expected) << "nothing more follows";
    }
}

// A deferred purchase frees the manager for the next one, so two can be waiting together. Their
// later answers bring an event or a failure, with no cover entries, since the player is no longer
// waiting at the store.
TEST_F(M_IapManagerTest, DeferredPurchaseCompletesOrFailsLaterWithoutTheCover) {
    Script(Outcome::Deferred);
    manager->BuyProduct(IAPProductType::VipPackage);
    Frames(30);
    Script(Outcome::Deferred);
    manager->BuyProduct(IAPProductType::Gem1);
    Frames(30);
    auto deferred = Service().DeferredPurchases();
    ASSERT_EQ(deferred.size(), 2u);

    // Drops the cover entries of the two purchases, leaving just what the late answers cause.
    log.clear();
    Service().ApproveDeferred(deferred[0].transactionId);
    Frames(1);
    EXPECT_EQ(log, Log{"event:VipPackage"});
    Service().DeclineDeferred(deferred[1].transactionId);
    Frames(1);
    EXPECT_EQ(log, (Log{"event:VipPackage", "fail"}));
}

// Repeats are told apart by transaction, not by product: a second report of the same purchase is
// silent, while buying Gem3 again posts a new event.
TEST_F(M_IapManagerTest, EventIsPostedOncePerCompletion) {
    manager->BuyProduct(IAPProductType::Gem3);
    Frames(30);
    // The store reports owed purchases again; the game already has this one.
    Service().ResumePending();
    Frames(60);
    manager->BuyProduct(IAPProductType::Gem3);
    Frames(30);
    EXPECT_EQ(log, (Log{"on", "off", "event:Gem3", "on", "off", "event:Gem3"}));
    EXPECT_EQ(manager->UnconfirmedPurchases(),
              (std::vector<IAPProductType>{IAPProductType::Gem3, IAPProductType::Gem3}));

    // Each confirmation settles one purchase, oldest first.
    auto owed = Service().PendingCompletions();
    ASSERT_EQ(owed.size(), 2u);
    // Nothing is owed for Gem1, so confirming it fails and leaves the two Gem3 purchases
    // untouched.
    EXPECT_FALSE(manager->ConfirmPurchase(IAPProductType::Gem1));
    EXPECT_TRUE(manager->ConfirmPurchase(IAPProductType::Gem3));
    ASSERT_EQ(Service().PendingCompletions().size(), 1u);
    EXPECT_EQ(Service().PendingCompletions()[0].transactionId, owed[1].transactionId);
    EXPECT_TRUE(manager->ConfirmPurchase(IAPProductType::Gem3));
    // Two purchases allow two confirmations; the third finds nothing left.
    EXPECT_FALSE(manager->ConfirmPurchase(IAPProductType::Gem3));
    EXPECT_TRUE(Service().PendingCompletions().empty());
}

// Three runs share one folder: the first buys without confirming, the second gets the event again
// and confirms, and the third must stay silent.
TEST_F(M_IapManagerTest, UnconfirmedCompletionIsPostedAgainAfterRestartUntilConfirmed) {
    manager->BuyProduct(IAPProductType::Package5);
    manager->BuyProduct(IAPProductType::Gem1); // ignored: one purchase at a time
    Frames(30);
    EXPECT_EQ(log, (Log{"on", "off", "event:Package5"}));

    // Quit before the grant was saved.
    Launch();
    log.clear();
    // Set before the first frame of the new run, so the repeated event is confirmed as it arrives.
    store->confirm = true;
    Frames(2);
    EXPECT_EQ(log, Log{"event:Package5"}) << "no cover for a purchase made in an earlier run";

    // This run's store doesn't confirm, so the empty list at the end proves that the earlier
    // confirmation was saved.
    Launch();
    log.clear();
    Frames(60);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(Service().PendingCompletions().empty());
}

// A completion that arrives while no store listens waits for one instead of being lost.
TEST_F(M_IapManagerTest, CompletionWaitsForAListener) {
    // Replaces the run from SetUp with one that has no listener.
    Launch(/*withStore=*/false);
    manager->BuyProduct(IAPProductType::Package0);
    Frames(60);
    EXPECT_EQ(log, (Log{"on", "off"}));
    EXPECT_EQ(manager->UnconfirmedPurchases(),
              std::vector<IAPProductType>{IAPProductType::Package0});
    // Confirming before the event has been posted would settle a purchase the player never
    // received, so it is refused.
    EXPECT_FALSE(manager->ConfirmPurchase(IAPProductType::Package0)) << "nobody has granted it";

    OpenStore();
    Frames(1);
    EXPECT_EQ(log, (Log{"on", "off", "event:Package0"}));
    // The purchase is still unconfirmed, yet it must not be posted a second time within the same
    // run.
    Frames(30);
    EXPECT_EQ(log.size(), 3u);
}

// Values outside the enum, on both sides, must be stopped before the store is asked: no cover, no
// failure signal and nothing owed, just a logged message.
TEST_F(M_IapManagerTest, UnknownProductIsRefused) {
    for (int value : {-1, 11, 99}) {
        SCOPED_TRACE(value);
        Debug::ClearCaptured();
        manager->BuyProduct(static_cast<IAPProductType>(value));
        EXPECT_FALSE(manager->IsPurchasing());
        EXPECT_FALSE(Service().IsPurchasing());
        EXPECT_TRUE(Debug::CaptureContains("no product for IAPProductType"));
    }
    Frames(60);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(Service().PendingCompletions().empty());
}

// Guards the two-way mapping between types and store ids. A type without a catalogue entry could
// not be bought, and one that didn't map back would be granted as something else.
TEST(IAPProductTypeTest, EveryTypeMapsToACatalogueProductAndBack) {
    const iap::StoreCatalogue catalogue = iap::StoreCatalogue::Default();
    for (int i = 0; i < kIAPProductTypeCount; ++i) {
        const auto type = static_cast<IAPProductType>(i);
        SCOPED_TRACE(ToString(type));
        ASSERT_NE(catalogue.Find(IapProductId(type)), nullptr);
        EXPECT_EQ(IapProductTypeFromId(IapProductId(type)), type);
    }
    // The seven packages must stay consecutive, so that Package0 plus an index from 0 to 6 names a
    // package.
    EXPECT_EQ(static_cast<int>(IAPProductType::Package0) + 6,
              static_cast<int>(IAPProductType::Package6));
    // An id outside the mapping gives an empty result instead of some default type.
    EXPECT_FALSE(IapProductTypeFromId("gem_pack_4").has_value());
}

} // namespace
