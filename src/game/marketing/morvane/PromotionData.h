#pragma once
// The access answer of the marketing service, held for the rest of the SDK for the run.
//
//   PromotionData::setData(answer);          // pool, promotion, interval, extra data, update rule
//   if (!PromotionData::isPromotionDataNull()) show(PromotionData::crossPromotionData());
//
// Every key is optional. A value of the wrong JSON type, or a number outside 32 bits, reads as
// missing: 0 for numbers and empty for texts, as a missing key does. Numbers are cut toward
// zero. The state belongs to the current Driver, so each test world starts empty.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace Morvane {

enum class PromotionType { IMAGE = 0, SLIDE = 1, VIDEO = 2, PLAYABLE = 3, BADGE = 4 };

struct CrossPromotionData {
    int gameId = 0;
    PromotionType type = PromotionType::IMAGE;
    std::vector<std::string> resourceUrl;
    std::string storeUrl;
    int rId = 0;
};

struct BadgeData {
    int gameId = 0;
    std::string iconUrl;
    std::string storeUrl;
};

class PromotionData {
public:
    static void setData(const nlohmann::json& json);

    static const std::vector<BadgeData>& badgePool();
    static const CrossPromotionData& crossPromotionData();
    // Null until an answer carried "extraData".
    static const nlohmann::json& extraData();
    // {"isUpdate": bool} once the force-update rule decided; null before.
    static const nlohmann::json& forceUpdate();

    static bool isPromotionDataNull();
    static bool isBadgePoolNull() { return badgePool().empty(); }
    static PromotionType getType(const std::string& typeStr);
    static void initCrossPromotionData();

    // a.b.c as (a * 1000 + b) * 1000 + c; -1 for a piece that is not a decimal number or a
    // value beyond 32 bits.
    static int parseVersion(const std::string& versionStr);
    // The force-update step of setData against the app's version text.
    static void applyForceUpdateRule(const nlohmann::json& json, const std::string& appVersion);

    // The answer's readers: a 32-bit whole number (cut toward zero) or text of the right type.
    static std::optional<int> IntOf(const nlohmann::json& json, const char* key);
    static std::string TextOf(const nlohmann::json& json, const char* key);
};

} // namespace Morvane
