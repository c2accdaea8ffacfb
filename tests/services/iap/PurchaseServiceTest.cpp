/*
 * Drives the purchase service frame by frame against a pending file in a temporary directory. The
 * fixture subscribes to the four outcome signals and flattens each into a string in `events`,
 * which the tests compare. Calling Start() again plays the part of an application restart: a new
 * service reads the file the last one left. Purchases move only when Frames() runs the driver, so
 * a test must buy, advance the frames and then look.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "services/iap/PurchaseService.h"
#include "support/TempDir.h"

namespace {

using iap::PurchaseScript;
using iap::PurchaseService;
using Outcome = PurchaseScript::Outcome;

// At this step the fixture's 0.5 s purchase delay takes 30 frames, hence the many Frames(30)
// calls.
constexpr double kFrame = 1.0 / 60;

// Binary mode keeps the bytes unchanged for exact comparison. A file that cannot be opened reads
// as an empty string, so a missing copy fails the comparison with damaged text.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class PurchaseServiceTest : public ::testing::Test {
protected:
    testsupport::TempDir temp;
    engine::Driver driver;
    std::unique_ptr<PurchaseService> service;
    std::vector<std::string> events;

    // The captured log is shared by the whole process; it is cleared so that CaptureContains
    // cannot match a message from an earlier test.
    void SetUp() override {
        Debug::SetEchoToStderr(false);
        Debug::ClearCaptured();
        Start();
    }

    std::filesystem::path PendingFile() const { return temp.path() / "iap-pending.json"; }

    // A fresh run of the store over the same file (the previous one quit).
    void Start() {
        // The old service is destroyed before the new one is built; make_unique alone would
        // construct the second while the first still existed. `events` is not cleared here, so
        // tests that restart clear it themselves.
        service.reset();
        service = std::make_unique<PurchaseService>(iap::StoreCatalogue::Default(), PendingFile());
        iap::PurchaseOptions options;
        options.purchaseDelaySeconds = 0.5;
        service->SetOptions(options);
        // Subscriptions belong to one service object and are made anew on each start. The name is
        // captured as a pointer, which stays valid because string literals are passed.
        auto record = [this](const char* name) {
            return [this, name](const iap::Transaction& t) {
                events.push_back(std::string(name) + ":" + t.productId);
            };
        };
        service->onPurchaseCompleted.Subscribe(record("completed"));
        service->onPurchaseCancelled.Subscribe(record("cancelled"));
        service->onPurchaseDeferred.Subscribe(record("deferred"));
        service->onPurchaseFailed.Subscribe(
            [this](const iap::Transaction& t, const std::string& error) {
                events.push_back("failed:" + t.productId + ":" + error);
            });
    }

    void Frames(int n) { driver.Run(n, kFrame); }

    // Uses EXPECT because gtest's ASSERT macros cannot return from a function with a result. The
    // returned id is what the finish, approve and decline calls take.
    std::string Buy(const std::string& productId) {
        PurchaseService::Start start = service->Purchase(productId);
        EXPECT_EQ(start.result, PurchaseService::StartResult::Started);
        return start.transactionId;
    }
};

TEST_F(PurchaseServiceTest, CatalogueHoldsTheElevenStoreProductsWithPrices) {
    const iap::StoreCatalogue catalogue = iap::StoreCatalogue::Default();
    const auto& products = catalogue.products();
    ASSERT_EQ(products.size(), 11u);
    std::set<std::string> ids;
    for (const iap::Product& product : products) {
        ids.insert(product.id);
        EXPECT_FALSE(product.localPrice.empty()) << product.id;
        EXPECT_GT(product.priceMicros, 0) << product.id;
    }
    // A set drops duplicates, so eleven entries here mean that all the ids differ.
    EXPECT_EQ(ids.size(), 11u);
    EXPECT_EQ(catalogue.Find("daily_package_4")->localPrice, "$ 6.99");
    EXPECT_THROW(iap::StoreCatalogue({{"a", "1", 1, "USD"}, {"a", "2", 2, "USD"}}),
                 std::invalid_argument);
}

// Each outcome arrives after the purchase delay (30 frames of 1/60 s), never earlier, and only
// a completion or a deferral is kept in the pending list.
TEST_F(PurchaseServiceTest, ScriptedOutcomesArriveAfterTheDelay) {
    struct Case {
        Outcome outcome;
        std::string event;
        size_t completions;
        size_t deferred;
    } cases[] = {
        {Outcome::Completed, "completed:gem_pack_2", 1, 0},
        {Outcome::Failed, "failed:gem_pack_2:Card expired", 0, 0},
        {Outcome::Cancelled, "cancelled:gem_pack_2", 0, 0},
        {Outcome::Deferred, "deferred:gem_pack_2", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // Each case begins without a file. Otherwise the completion kept by the first case would
        // still be pending in the Failed case, which expects none.
        std::filesystem::remove(PendingFile());
        Start();
        events.clear();
        PurchaseScript script;
        script.outcome = c.outcome;
        script.error = "Card expired";
        service->ScriptPurchase(script);
        Buy("gem_pack_2");
        EXPECT_TRUE(service->IsPurchasing());
        // 29 frames are about 0.483 s, just short of the delay; the next one reaches 0.5 s.
        Frames(29);
        EXPECT_TRUE(events.empty());
        Frames(1);
        EXPECT_EQ(events, std::vector<std::string>{c.event});
        EXPECT_FALSE(service->IsPurchasing());
        EXPECT_EQ(service->PendingCompletions().size(), c.completions);
        EXPECT_EQ(service->DeferredPurchases().size(), c.deferred);
        Frames(60);
        EXPECT_EQ(events.size(), 1u) << "an outcome is delivered once";
    }
}

TEST_F(PurchaseServiceTest, DelayRunsOnUnscaledTime) {
    // With the time scale at 0 scaled time stands still, so a delay counted in it would not end.
    engine::Time::SetTimeScale(0);
    Buy("vip_package");
    Frames(30);
    EXPECT_EQ(events, std::vector<std::string>{"completed:vip_package"});
}

TEST_F(PurchaseServiceTest, UnknownProductAndSecondPurchaseAreRefused) {
    EXPECT_EQ(service->Purchase("gem_pack_9").result, PurchaseService::StartResult::UnknownProduct);
    EXPECT_EQ(service->Purchase("").result, PurchaseService::StartResult::UnknownProduct);
    EXPECT_FALSE(service->IsPurchasing());
    EXPECT_TRUE(Debug::CaptureContains("gem_pack_9"));

    Buy("gem_pack_1");
    EXPECT_EQ(service->Purchase("gem_pack_3").result, PurchaseService::StartResult::Busy);
    // Twice the delay, so a second purchase that had been queued rather than refused would show up
    // in `events`.
    Frames(60);
    EXPECT_EQ(events, std::vector<std::string>{"completed:gem_pack_1"});
    ASSERT_EQ(service->PendingCompletions().size(), 1u);
    EXPECT_EQ(service->PendingCompletions()[0].productId, "gem_pack_1");
}

TEST_F(PurchaseServiceTest, CompletionIsOwedAcrossRestartsUntilFinished) {
    const std::string first = Buy("daily_package_3");
    // The first purchase must be over before the second, since a purchase in progress makes the
    // next one Busy.
    Frames(30);
    const std::string second = Buy("gem_pack_1");
    Frames(30);
    ASSERT_EQ(events.size(), 2u);

    // Quit without granting: both are reported again at the next start, oldest first.
    Start();
    events.clear();
    Frames(5);
    EXPECT_TRUE(events.empty()) << "nothing is reported before the game asks";
    service->ResumePending();
    Frames(1);
    EXPECT_EQ(events,
              (std::vector<std::string>{"completed:daily_package_3", "completed:gem_pack_1"}));

    EXPECT_TRUE(service->FinishTransaction(first));
    // Finishing removes the entry, so the same id is unknown the second time, just like the
    // made-up one below.
    EXPECT_FALSE(service->FinishTransaction(first)) << "settled once";
    EXPECT_FALSE(service->FinishTransaction("local-999999"));

    // Only the unfinished purchase is reported after this restart, which shows that
    // FinishTransaction reached the file.
    Start();
    events.clear();
    service->ResumePending();
    Frames(1);
    EXPECT_EQ(events, std::vector<std::string>{"completed:gem_pack_1"});
    EXPECT_TRUE(service->FinishTransaction(second));

    Start();
    events.clear();
    service->ResumePending();
    Frames(1);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(service->PendingCompletions().empty());

    // Ids stay unique across runs that share the file.
    const std::string third = Buy("gem_pack_1");
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
}

TEST_F(PurchaseServiceTest, DeferredPurchaseIsApprovedOrDeclinedLater) {
    PurchaseScript deferred;
    deferred.outcome = Outcome::Deferred;
    service->ScriptPurchase(deferred);
    // Scripted twice, once for each purchase below; a purchase without a script completes, as the
    // unscaled time test shows.
    service->ScriptPurchase(deferred);
    const std::string approved = Buy("daily_package_0");
    Frames(30);
    const std::string declined = Buy("vip_package");
    Frames(30);
    EXPECT_TRUE(service->PendingCompletions().empty());

    // The approval may come in a later run.
    Start();
    events.clear();
    ASSERT_EQ(service->DeferredPurchases().size(), 2u);
    EXPECT_FALSE(service->FinishTransaction(approved)) << "not completed yet";
    EXPECT_TRUE(service->ApproveDeferred(approved));
    EXPECT_TRUE(service->DeclineDeferred(declined));
    // Declining settled this one, so it can no longer be approved.
    EXPECT_FALSE(service->ApproveDeferred(declined));
    EXPECT_TRUE(events.empty()) << "delivered from the frame hook";
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"completed:daily_package_0",
                                                "failed:vip_package:Purchase declined"}));

    // The decisions survive a restart: the approved purchase is now an owed completion, and the
    // declined one is in neither list.
    Start();
    EXPECT_TRUE(service->DeferredPurchases().empty());
    ASSERT_EQ(service->PendingCompletions().size(), 1u);
    EXPECT_EQ(service->PendingCompletions()[0].transactionId, approved);
}

TEST_F(PurchaseServiceTest, DamagedPendingFileIsKeptAsideNotOverwritten) {
    // The service goes first, so that the test alone writes the file. The text breaks off after a
    // key, which leaves JSON that cannot be parsed.
    service.reset();
    {
        std::ofstream out(PendingFile());
        out << "{\"nextTransaction\": 3, \"pending\": [{\"transactionId\": ";
    }
    const std::string damaged = ReadFile(PendingFile());
    Start();
    EXPECT_TRUE(Debug::CaptureContains("damaged"));
    EXPECT_TRUE(service->PendingCompletions().empty());
    std::filesystem::path aside = PendingFile();
    // += appends to the file name itself, giving iap-pending.json.bad; the / operator would add a
    // directory level.
    aside += ".bad";
    EXPECT_EQ(ReadFile(aside), damaged);

    Buy("gem_pack_3");
    Frames(30);
    // The purchase just made is read back from a new, sound file, while the copy set aside keeps
    // its bytes.
    Start();
    ASSERT_EQ(service->PendingCompletions().size(), 1u);
    EXPECT_EQ(ReadFile(aside), damaged);

    // A second damage goes beside the first one.
    service.reset();
    {
        std::ofstream out(PendingFile());
        // Well-formed JSON, but an array instead of an object, which also counts as damage.
        out << "[]";
    }
    Start();
    std::filesystem::path second = PendingFile();
    // The name .bad is already taken, so the next copy gets a number and the first stays as it
    // was.
    second += ".bad1";
    EXPECT_EQ(ReadFile(second), "[]");
    EXPECT_EQ(ReadFile(aside), damaged);
}

} // namespace
