/*
 * Runs one scripted purchase at a time and turns its ending into a signal for the game. Purchase
 * puts the running purchase in buying_; Tick sees when its delay is over and hands it to Finish,
 * which records an owed or deferred entry and queues an event. Queued events sit in events_ until
 * Tick runs them, so Tick is the one place where signals fire. The approve, decline and finish
 * calls later change or remove the saved entries, which pending_ writes back to disk.
 */
#include "services/iap/PurchaseService.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/Debug.h"
#include "engine/Routine.h"
#include "engine/services/ApplicationService.h"

namespace iap {

namespace {

engine::Driver* RequireDriver() {
    engine::Driver* driver = engine::Driver::Current();
    if (!driver)
        throw std::logic_error("PurchaseService needs a current engine Driver");
    return driver;
}

std::filesystem::path DefaultPendingFile() {
    return RequireDriver()->service<engine::ApplicationService>().PersistentDataPath() /
           PurchaseService::kPendingFileName;
}

} // namespace

PurchaseService::PurchaseService()
    : PurchaseService(StoreCatalogue::Default(), DefaultPendingFile()) {}

PurchaseService::PurchaseService(StoreCatalogue catalogue, std::filesystem::path pendingFile)
    : driver_(RequireDriver()), catalogue_(std::move(catalogue)), pending_(std::move(pendingFile)) {
    // Read before any purchase can start, because new transaction ids must not repeat those handed
    // out by earlier runs.
    pending_.Load();
    hook_ = driver_->AddHook(engine::FramePhase::PostUpdate, [this] { Tick(); });
}

PurchaseService::~PurchaseService() {
    // The hook's lambda holds this, so it has to be gone before the members Tick uses are
    // destroyed.
    driver_->RemoveHook(hook_);
}

PurchaseService& PurchaseService::Current() {
    return RequireDriver()->service<PurchaseService>();
}

std::int64_t PurchaseService::Now() const {
    return driver_->clock().unscaledTimeFlicks();
}

void PurchaseService::Deliver(std::function<void()> event) {
    events_.push_back(std::move(event));
}

PurchaseService::Start PurchaseService::Purchase(const std::string& productId) {
    if (!catalogue_.Find(productId)) {
        Debug::LogError("PurchaseService: unknown product \"" + productId + "\"");
        return {StartResult::UnknownProduct, {}};
    }
    // Both refusals return before a script is taken, so a refused call leaves the queued scripts
    // for the next purchase that does start.
    if (buying_)
        return {StartResult::Busy, {}};

    PurchaseScript script;
    if (!scripts_.empty()) {
        script = std::move(scripts_.front());
        scripts_.pop_front();
    }
    // A script's own delay wins over the options, and a negative one counts as 0, so a delay of -2
    // ends the purchase at the next Tick.
    const double delay = std::max(0.0, script.delaySeconds.value_or(options_.purchaseDelaySeconds));
    Buying buying{{pending_.NewTransactionId(), productId}, std::move(script), 0};
    buying.endsAt = Now() + engine::SecondsToFlicks(delay);
    // Copied now because buying is moved away on the next line and the caller still needs the id.
    std::string id = buying.transaction.transactionId;
    buying_ = std::move(buying);
    return {StartResult::Started, std::move(id)};
}

void PurchaseService::Finish(Buying buying) {
    // The queued lambdas capture this copy by value, since they run after Finish has returned and
    // buying is gone.
    const Transaction transaction = buying.transaction;
    switch (buying.script.outcome) {
    case PurchaseScript::Outcome::Completed:
        // Owed from this moment: on disk before the game hears of it.
        pending_.entries().push_back(
            {transaction.transactionId, transaction.productId, PendingPurchase::State::Completed});
        pending_.Save();
        Deliver([this, transaction] { onPurchaseCompleted.Fire(transaction); });
        break;
    // Saved under its own state, so ResumePending and FinishTransaction pass it over until
    // ApproveDeferred turns it into a completion.
    case PurchaseScript::Outcome::Deferred:
        pending_.entries().push_back(
            {transaction.transactionId, transaction.productId, PendingPurchase::State::Deferred});
        pending_.Save();
        Deliver([this, transaction] { onPurchaseDeferred.Fire(transaction); });
        break;
    // A failure or a cancellation adds no entry, so ResumePending has nothing to report for it
    // later.
    case PurchaseScript::Outcome::Failed:
        Deliver([this, transaction, error = buying.script.error] {
            onPurchaseFailed.Fire(transaction, error);
        });
        break;
    case PurchaseScript::Outcome::Cancelled:
        Deliver([this, transaction] { onPurchaseCancelled.Fire(transaction); });
        break;
    }
}

// Entries stay in the list after being reported, so two calls before a Tick queue each completion
// twice. Handlers must cope with a transaction id they have already seen.
void PurchaseService::ResumePending() {
    for (const Transaction& transaction : Entries(PendingPurchase::State::Completed))
        Deliver([this, transaction] { onPurchaseCompleted.Fire(transaction); });
}

// Matching the state as well as the id keeps FinishTransaction from removing a purchase still
// awaiting approval. The iterator is good only until entries are next added or erased.
std::vector<PendingPurchase>::iterator PurchaseService::FindEntry(const std::string& transactionId,
                                                                  PendingPurchase::State state) {
    return std::find_if(pending_.entries().begin(), pending_.entries().end(),
                        [&](const PendingPurchase& entry) {
                            return entry.transactionId == transactionId && entry.state == state;
                        });
}

bool PurchaseService::FinishTransaction(const std::string& transactionId) {
    auto it = FindEntry(transactionId, PendingPurchase::State::Completed);
    if (it == pending_.entries().end())
        return false;
    pending_.entries().erase(it);
    pending_.Save();
    return true;
}

std::vector<Transaction> PurchaseService::Entries(PendingPurchase::State state) const {
    std::vector<Transaction> out;
    for (const PendingPurchase& entry : pending_.entries())
        if (entry.state == state)
            out.push_back({entry.transactionId, entry.productId});
    return out;
}

std::vector<Transaction> PurchaseService::PendingCompletions() const {
    return Entries(PendingPurchase::State::Completed);
}

std::vector<Transaction> PurchaseService::DeferredPurchases() const {
    return Entries(PendingPurchase::State::Deferred);
}

bool PurchaseService::ApproveDeferred(const std::string& transactionId) {
    auto it = FindEntry(transactionId, PendingPurchase::State::Deferred);
    if (it == pending_.entries().end())
        return false;
    // Changed in place, so the entry keeps its position and the lists stay ordered by when
    // purchases ended, not by when they were approved.
    it->state = PendingPurchase::State::Completed;
    Transaction transaction{it->transactionId, it->productId};
    pending_.Save();
    Deliver([this, transaction] { onPurchaseCompleted.Fire(transaction); });
    return true;
}

bool PurchaseService::DeclineDeferred(const std::string& transactionId) {
    auto it = FindEntry(transactionId, PendingPurchase::State::Deferred);
    if (it == pending_.entries().end())
        return false;
    // Copied before the erase, which invalidates the iterator.
    Transaction transaction{it->transactionId, it->productId};
    pending_.entries().erase(it);
    pending_.Save();
    Deliver([this, transaction] { onPurchaseFailed.Fire(transaction, "Purchase declined"); });
    return true;
}

void PurchaseService::Tick() {
    if (buying_ && Now() >= buying_->endsAt) {
        Buying done = std::move(*buying_);
        // Cleared before the events below run, so a handler told of this purchase can start the
        // next one instead of getting Busy. The event Finish queues is still delivered in this
        // same Tick.
        buying_.reset();
        Finish(std::move(done));
    }
    // Only what was queued when this frame's delivery began; anything a handler causes waits
    // for the next frame.
    std::vector<std::function<void()>> due;
    // The swap also keeps the loop valid: a handler that causes an event grows events_, not the
    // vector being walked.
    due.swap(events_);
    for (auto& event : due)
        event();
}

} // namespace iap
