#pragma once
// The SDK's own usage events: a promotion or badge was shown (expose) or tapped (click). Each
// is one plain GET whose answer is not read; without an install id nothing is sent.
#include <string>

#include "game/marketing/morvane/HttpsClient.h"
#include "game/marketing/morvane/PromotionData.h"

namespace Morvane {

// The path letter of a promotion type; empty for an unknown value.
std::string getResourceOf(PromotionType type);

class InHouseTracker : public HttpsClient {
public:
    void trigger(PromotionType type, int gameId);
    virtual std::string getUrl(PromotionType type, int gameId) { return {}; }
    // Adds the promotion's "rid"; an empty address stays empty.
    virtual std::string addParamater(const std::string& target) { return target; }

protected:
    // HOST/v3/l/GAME_ID/uuid/<letter>/<type>/<gameId>, or empty (logged) without an install id.
    std::string eventUrl(const char* letter, const char* eventName, PromotionType type, int gameId);
    std::string ridParameter(const std::string& target);
};

class ClickTracker : public InHouseTracker {
public:
    std::string getUrl(PromotionType type, int gameId) override;
    std::string addParamater(const std::string& target) override { return ridParameter(target); }
};

class ExposeTracker : public InHouseTracker {
public:
    std::string getUrl(PromotionType type, int gameId) override;
    std::string addParamater(const std::string& target) override { return ridParameter(target); }
};

} // namespace Morvane
