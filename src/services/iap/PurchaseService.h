#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Driver.h"
#include "engine/Signal.h"
#include "services/iap/PendingPurchaseFile.h"
#include "services/iap/StoreCatalogue.h"

namespace iap {

// How the next purchase ends. Unset fields take the service's options.
struct PurchaseScript {
    enum class Outcome { Completed, Failed, Cancelled, Deferred };
    Outcome outcome = Outcome::Completed;
    std::optional<double> delaySeconds;
    std::string error = "Payment declined";
};

struct PurchaseOptions {
    double purchaseDelaySeconds = 1.0;
};

// One purchase as the store reports it.
struct Transaction {
    std::string transactionId;
    std::string productId;
};

// The in-app purchase store of this machine: no money moves. A purchase takes a short delay
// and then ends as scripted (completed unless a script says otherwise).
//
// A completed purchase stays owed until the game calls FinishTransaction, which it does once
// its grant is saved. Owed purchases live in a JSON file in the persistent data folder, so one
// interrupted by a quit is reported again by ResumePending at the next start. A deferred
// purchase (waiting for someone's approval) is kept there too until it is approved or declined.
//
// One instance per engine Driver (`PurchaseService::Current()`). Main thread only. Every event
// is delivered from the service's frame hook (after Update), never from inside the call that
// caused it. Delays run on unscaled game time.
class PurchaseService {
public:
    // The default catalogue and "iap-pending.json" in the persistent data folder.
    PurchaseService();
    PurchaseService(StoreCatalogue catalogue, std::filesystem::path pendingFile);
    ~PurchaseService();
    PurchaseService(const PurchaseService&) = delete;
    PurchaseService& operator=(const PurchaseService&) = delete;

    static constexpr const char* kPendingFileName = "iap-pending.json";

    // The current Driver's service (created at first use).
    static PurchaseService& Current();

    const StoreCatalogue& catalogue() const { return catalogue_; }

    enum class StartResult { Started, UnknownProduct, Busy };
    struct Start {
        StartResult result = StartResult::UnknownProduct;
        std::string transactionId; // set when started
    };
    // Starts buying one product. One purchase runs at a time; an unknown product or a second
    // purchase while one runs is refused at once, with no event.
    Start Purchase(const std::string& productId);
    bool IsPurchasing() const { return buying_.has_value(); }

    // Reports every owed completion again (onPurchaseCompleted, next frame). The game calls it
    // once its handlers are in place at start.
    void ResumePending();
    // The game has granted the purchase: it is no longer owed. False for an id not owed.
    bool FinishTransaction(const std::string& transactionId);

    // Owed completions and deferred purchases, oldest first.
    std::vector<Transaction> PendingCompletions() const;
    std::vector<Transaction> DeferredPurchases() const;
    // The approval of a deferred purchase arrived: it completes (approved) or fails.
    // False for an id that is not deferred.
    bool ApproveDeferred(const std::string& transactionId);
    bool DeclineDeferred(const std::string& transactionId);

    engine::Signal<const Transaction&> onPurchaseCompleted;
    engine::Signal<const Transaction&, const std::string&> onPurchaseFailed; // + error
    engine::Signal<const Transaction&> onPurchaseCancelled;
    engine::Signal<const Transaction&> onPurchaseDeferred;

    // Stand-in controls (tests, tools). Each script is used by the next purchase.
    void SetOptions(PurchaseOptions options) { options_ = options; }
    void ScriptPurchase(PurchaseScript script) { scripts_.push_back(std::move(script)); }
    const std::filesystem::path& pendingFilePath() const { return pending_.path(); }

private:
    struct Buying {
        Transaction transaction;
        PurchaseScript script;
        std::int64_t endsAt = 0;
    };

    void Tick();
    void Finish(Buying buying);
    void Deliver(std::function<void()> event);
    std::vector<Transaction> Entries(PendingPurchase::State state) const;
    std::vector<PendingPurchase>::iterator FindEntry(const std::string& transactionId,
                                                     PendingPurchase::State state);
    std::int64_t Now() const;

    engine::Driver* driver_;
    engine::HookId hook_ = 0;
    StoreCatalogue catalogue_;
    PendingPurchaseFile pending_;
    PurchaseOptions options_;
    std::optional<Buying> buying_;
    std::deque<PurchaseScript> scripts_;
    std::vector<std::function<void()>> events_;
};

} // namespace iap
