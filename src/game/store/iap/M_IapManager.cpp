/*
 * Carries real-money purchases from the buy button to the game's grant. BuyProduct starts a
 * transaction under the loading cover, and the service's signals end it. A completed one is stored
 * in owed_, announced by PostOwed once someone listens, and finished with the service only when
 * ConfirmPurchase is called. Completions can also come from an earlier run, so they need not match
 * a purchase started here.
 */
#include "game/store/iap/M_IapManager.h"

#include <algorithm>
#include <any>

#include "game/core/EventManager.h"
#include "services/iap/PurchaseService.h"

void M_IapManager::Awake() {
    if (!AwakeSingleton())
        return;
    iap::PurchaseService& service = iap::PurchaseService::Current();

    // Handlers hold the manager weakly; OnDestroy unsubscribes them as well.
    engine::Ref<M_IapManager> self = this;
    // Subscribes and stores the matching unsubscribe step. That step refers to the service's own
    // signal, so the service has to outlive this manager.
    auto keep = [this](auto& signal, auto handler) {
        engine::SubscriptionId id = signal.Subscribe(handler);
        unsubscribe_.push_back([&signal, id] { signal.Unsubscribe(id); });
    };
    // All four handlers are in place before ResumePending runs, or purchases it reports at once
    // would go unheard.
    keep(service.onPurchaseCompleted, [self](const iap::Transaction& transaction) {
        if (self)
            self->OnPurchaseCompleted(transaction);
    });
    keep(service.onPurchaseFailed,
         [self](const iap::Transaction& transaction, const std::string& error) {
             if (self)
                 self->OnPurchaseFailed(transaction, error);
         });
    keep(service.onPurchaseCancelled, [self](const iap::Transaction& transaction) {
        if (self)
            self->OnPurchaseCancelled(transaction);
    });
    keep(service.onPurchaseDeferred, [self](const iap::Transaction& transaction) {
        if (self)
            self->OnPurchaseDeferred(transaction);
    });
    // Purchases paid for in an earlier run and never granted.
    service.ResumePending();
}

void M_IapManager::OnDestroy() {
    // A removed copy never subscribed, so its list is empty.
    for (auto& unsubscribe : unsubscribe_)
        unsubscribe();
    unsubscribe_.clear();
}

void M_IapManager::BuyProduct(IAPProductType productType) {
    const std::string_view productId = IapProductId(productType);
    // An empty id means the value lies outside the enum, so the store is not asked and the cover
    // stays down.
    if (productId.empty()) {
        Debug::LogError("M_IapManager: no product for IAPProductType " +
                        std::to_string(static_cast<int>(productType)));
        return;
    }
    if (IsPurchasing()) {
        Debug::LogWarning("M_IapManager: a purchase is running; ignored " +
                          std::string(ToString(productType)));
        return;
    }
    loadingCoverOn.Fire();
    iap::PurchaseService::Start start =
        iap::PurchaseService::Current().Purchase(std::string(productId));
    // A refused start gets no transaction to wait for, so the cover is lowered here.
    if (start.result != iap::PurchaseService::StartResult::Started) {
        Debug::LogError("M_IapManager: the store refused " + std::string(ToString(productType)));
        loadingCoverOff.Fire();
        onFailIapPay.Fire();
        return;
    }
    buyingTransaction_ = start.transactionId;
}

void M_IapManager::EndBuying(const iap::Transaction& transaction) {
    // Purchases resumed from an earlier run end here too, and they must not lower the cover of the
    // one being bought now.
    if (transaction.transactionId != buyingTransaction_)
        return;
    buyingTransaction_.clear();
    loadingCoverOff.Fire();
}

void M_IapManager::OnPurchaseCompleted(const iap::Transaction& transaction) {
    // The cover comes down before the event: the store's grant raises the same cover for its
    // save, which a later "off" would hide.
    EndBuying(transaction);
    std::optional<IAPProductType> type = IapProductTypeFromId(transaction.productId);
    if (!type) {
        Debug::LogError("M_IapManager: completed purchase of an unknown product \"" +
                        transaction.productId + "\"");
        return;
    }
    const bool known = std::any_of(owed_.begin(), owed_.end(), [&](const Owed& owed) {
        return owed.transactionId == transaction.transactionId;
    });
    if (known)
        return; // reported again by the store: the game has it already
    Debug::Log("M_IapManager: purchase completed " + std::string(ToString(*type)));
    // Stored as not yet posted, then offered at once; if nobody listens, Update tries again each
    // frame.
    owed_.push_back({transaction.transactionId, *type, false});
    PostOwed();
}

void M_IapManager::OnPurchaseFailed(const iap::Transaction& transaction, const std::string& error) {
    Debug::Log("M_IapManager: purchase failed " + transaction.productId + ": " + error);
    EndBuying(transaction);
    onFailIapPay.Fire();
}

// Unlike a failure this does not fire onFailIapPay; only the cover is lowered.
void M_IapManager::OnPurchaseCancelled(const iap::Transaction& transaction) {
    EndBuying(transaction);
}

void M_IapManager::OnPurchaseDeferred(const iap::Transaction& transaction) {
    Debug::Log("M_IapManager: purchase waits for approval " + transaction.productId);
    // Waiting for approval is not a completion, so nothing is owed yet and the player gets the
    // screen back.
    EndBuying(transaction);
}

void M_IapManager::Update() {
    PostOwed();
}

void M_IapManager::PostOwed() {
    // Only the open store grants a product. A completion nobody listens for would be lost
    // until the next start, so it waits here until a listener is present.
    auto* bus = VarnelLibrary::EventSystem::EventManager::Instance();
    if (!bus)
        return;
    // Goes by index because a listener may call ConfirmPurchase during the post and erase from
    // owed_, which would invalidate iterators. If the first of two entries is erased that way, the
    // second moves to index 0 and is posted on the next Update.
    for (std::size_t i = 0; i < owed_.size(); ++i) {
        if (owed_[i].posted)
            continue;
        const auto* listeners = bus->GetListeners(EVENT_TYPE::COMPLETE_IAP_PRODUCT);
        const bool anyone =
            listeners && std::any_of(listeners->begin(), listeners->end(),
                                     [](const auto& listener) { return listener.IsPresent(); });
        if (!anyone)
            return;
        // Marked before posting, since ConfirmPurchase accepts only posted entries and may be
        // called from inside the notification. The type is copied because the entry may be gone by
        // then.
        owed_[i].posted = true;
        const IAPProductType type = owed_[i].productType;
        bus->PostNotification<EVENT_TYPE::COMPLETE_IAP_PRODUCT>(this, type);
    }
}

// Settles the oldest announced purchase of this product, so two purchases of Gem1 need two calls.
// Call it only once the product is granted, as the transaction is finished here; false means none
// was waiting.
bool M_IapManager::ConfirmPurchase(IAPProductType productType) {
    auto it = std::find_if(owed_.begin(), owed_.end(), [&](const Owed& owed) {
        return owed.posted && owed.productType == productType;
    });
    if (it == owed_.end())
        return false;
    // Copied first, because erasing the entry destroys its id.
    const std::string transactionId = it->transactionId;
    owed_.erase(it);
    iap::PurchaseService::Current().FinishTransaction(transactionId);
    return true;
}

// Lists owed products in order of arrival, announced or not, and repeats a product that is owed
// twice.
std::vector<IAPProductType> M_IapManager::UnconfirmedPurchases() const {
    std::vector<IAPProductType> out;
    for (const Owed& owed : owed_)
        out.push_back(owed.productType);
    return out;
}
