#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Signal.h"
#include "game/core/L_Singletone.h"
#include "game/store/iap/IAPProductType.h"

namespace iap {
struct Transaction;
}

// The game's one entry to real-money purchases. A screen starts one with BuyProduct; the
// loading cover is raised for its run (loadingCoverOn/Off) and a failed payment runs
// onFailIapPay, all of which the lobby forwards to its cover and notice. A completed purchase
// posts COMPLETE_IAP_PRODUCT with its IAPProductType, once, and the store grants it and then
// calls ConfirmPurchase once the grant is saved. Until then the purchase stays owed and is
// reported again at the next start.
// Lives on a scene object kept for the whole run.
class M_IapManager : public L_Singletone<M_IapManager> {
public:
    engine::Signal<> loadingCoverOn;
    engine::Signal<> loadingCoverOff;
    engine::Signal<> onFailIapPay;

    // Starts buying the product. Ignored while a purchase runs; a value outside the product
    // list is refused with an error line and changes nothing.
    void BuyProduct(IAPProductType productType);
    bool IsPurchasing() const { return !buyingTransaction_.empty(); }

    // The grant of a completed product is saved: the oldest posted, unconfirmed purchase of
    // that product is settled with the store. False when none is waiting.
    bool ConfirmPurchase(IAPProductType productType);
    // Completed purchases not confirmed yet, oldest first (posted or still waiting for a
    // listener).
    std::vector<IAPProductType> UnconfirmedPurchases() const;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Owed {
        std::string transactionId;
        IAPProductType productType;
        bool posted = false;
    };

    void OnPurchaseCompleted(const iap::Transaction& transaction);
    void OnPurchaseFailed(const iap::Transaction& transaction, const std::string& error);
    void OnPurchaseCancelled(const iap::Transaction& transaction);
    void OnPurchaseDeferred(const iap::Transaction& transaction);
    // Ends the run of the purchase this manager started, if it is that one.
    void EndBuying(const iap::Transaction& transaction);
    void PostOwed();

    std::string buyingTransaction_;
    std::vector<Owed> owed_;
    std::vector<std::function<void()>> unsubscribe_;
};
