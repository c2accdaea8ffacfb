/*
 * Turns the service's JSON answer into typed data that the rest of the SDK reads through static
 * getters. setData goes through the answer section by section with readers that treat a bad value
 * like a missing one, and finishes with the force-update rule. All of it lives in one Held object
 * per run, so a later answer works on what an earlier one left.
 */
#include "game/marketing/morvane/PromotionData.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/Engine.h"
#include "engine/services/ApplicationService.h"
#include "game/core/RunState.h"
#include "game/marketing/morvane/Interstitial.h"
#include "game/marketing/morvane/MorvaneConfig.h"

namespace Morvane {

namespace {

using Json = nlohmann::json;
using Cfg = MorvaneHttpConfig;

struct Held {
    std::vector<BadgeData> badgePool;
    CrossPromotionData crossPromotionData;
    Json extraData;
    Json forceUpdate;
};

// References handed out by the getters point into this object, so they show later answers and must
// not be kept beyond the run.
Held& State() {
    static Held outsideADriver; // only while no Driver exists (nothing runs then)
    Held* held = RunState<Held>();
    return held ? *held : outsideADriver;
}

// Gives null for anything but an object, so callers need not check first. A key whose value is
// JSON null still counts as present.
const Json* Member(const Json& json, const char* key) {
    if (!json.is_object())
        return nullptr;
    auto it = json.find(key);
    return it == json.end() ? nullptr : &*it;
}

std::optional<int> ToInt(const Json& value) {
    constexpr auto kMin = std::numeric_limits<int>::min();
    constexpr auto kMax = std::numeric_limits<int>::max();
    // Must come before the integer test, which is true for unsigned values as well: a huge
    // unsigned number read as signed could wrap into range. 3000000000 gives no value.
    if (value.is_number_unsigned()) {
        auto v = value.get<std::uint64_t>();
        return v <= static_cast<std::uint64_t>(kMax) ? std::optional<int>(static_cast<int>(v))
                                                     : std::nullopt;
    }
    if (value.is_number_integer()) {
        auto v = value.get<std::int64_t>();
        return v >= kMin && v <= kMax ? std::optional<int>(static_cast<int>(v)) : std::nullopt;
    }
    if (value.is_number_float()) {
        // Cut before the range test, so 3.9 gives 3, -3.9 gives -3, and 2147483647.9 still fits.
        // The test must pass before the cast, which is undefined for values out of range.
        double v = std::trunc(value.get<double>());
        return std::isfinite(v) && v >= kMin && v <= kMax ? std::optional<int>(static_cast<int>(v))
                                                          : std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::optional<int> PromotionData::IntOf(const Json& json, const char* key) {
    const Json* value = Member(json, key);
    return value ? ToInt(*value) : std::nullopt;
}

std::string PromotionData::TextOf(const Json& json, const char* key) {
    const Json* value = Member(json, key);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

const std::vector<BadgeData>& PromotionData::badgePool() {
    return State().badgePool;
}

const CrossPromotionData& PromotionData::crossPromotionData() {
    return State().crossPromotionData;
}

const Json& PromotionData::extraData() {
    return State().extraData;
}

const Json& PromotionData::forceUpdate() {
    return State().forceUpdate;
}

bool PromotionData::isPromotionDataNull() {
    return crossPromotionData().gameId == Constants::VALUE_INT_NULL;
}

// Any text but "slide", the empty one included, counts as an image.
PromotionType PromotionData::getType(const std::string& typeStr) {
    return typeStr == "slide" ? PromotionType::SLIDE : PromotionType::IMAGE;
}

void PromotionData::initCrossPromotionData() {
    CrossPromotionData& cp = State().crossPromotionData;
    cp = CrossPromotionData{};
    cp.gameId = Constants::VALUE_INT_NULL;
}

// Sections differ in what a missing key does: the badge pool and the extra data keep their earlier
// values, while the promotion is cleared with each answer.
void PromotionData::setData(const Json& json) {
    Held& held = State();

    const Json* pool = Member(json, Cfg::RES_PARAM_BADGE_POOL);
    if (pool && pool->is_array() && !pool->empty()) {
        std::vector<BadgeData> badges;
        for (const Json& entry : *pool)
            badges.push_back({IntOf(entry, Cfg::RES_PARAM_GAME_ID).value_or(0),
                              TextOf(entry, Cfg::RES_PARAM_ICON_URL),
                              TextOf(entry, Cfg::RES_PARAM_STORE_URL)});
        held.badgePool = std::move(badges);
    }

    // Puts in the null mark first, so an answer without a promotion makes isPromotionDataNull
    // true.
    initCrossPromotionData();
    const Json* cp = Member(json, Cfg::RES_PARAM_CROSSPROMOTION_DATA);
    if (cp && cp->is_object()) {
        CrossPromotionData& data = held.crossPromotionData;
        data.gameId = IntOf(*cp, Cfg::RES_PARAM_GAME_ID).value_or(0);
        data.type = getType(TextOf(*cp, Cfg::RES_PARAM_CROSSPROMOTION_TYPE));
        if (const Json* urls = Member(*cp, Cfg::RES_PARAM_RESOURCE_URL); urls && urls->is_array())
            for (const Json& u : *urls)
                data.resourceUrl.push_back(u.is_string() ? u.get<std::string>() : std::string());
        data.storeUrl = TextOf(*cp, Cfg::RES_PARAM_STORE_URL);
        data.rId = IntOf(*cp, Cfg::RES_PARAM_RID).value_or(0);
    }

    if (auto interval = IntOf(json, Cfg::RES_PARAM_INTERSTITIAL_INTERVAL)) {
        engine::GameObject* holder = engine::GameObject::Find("Interstitial");
        if (auto* interstitial = holder ? holder->GetComponent<Interstitial>() : nullptr)
            interstitial->SetInterval(*interval);
    }

    if (const Json* extra = Member(json, Cfg::RES_PARAM_EXTRA_DATA); extra && extra->is_object())
        held.extraData = *extra;

    applyForceUpdateRule(json, engine::ApplicationService::Version());
}

// "1.2.3" gives 1002003, but "1.2" gives only 1002, so versions compare properly only with the
// same number of pieces.
int PromotionData::parseVersion(const std::string& versionStr) {
    std::int64_t value = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = versionStr.find('.', start);
        std::string piece =
            versionStr.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // Rejects "1..2" and a dot at the end. Ten digits at most, with the range test on each
        // round, keep the 64-bit sums from overflowing.
        if (piece.empty() || piece.size() > 10)
            return -1;
        std::int64_t number = 0;
        for (char c : piece) {
            if (c < '0' || c > '9')
                return -1;
            number = number * 10 + (c - '0');
        }
        value = value * 1000 + number;
        if (value > std::numeric_limits<int>::max())
            return -1;
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    return static_cast<int>(value);
}

void PromotionData::applyForceUpdateRule(const Json& json, const std::string& appVersion) {
    if (!Member(json, Cfg::RES_PARAM_FORCE_UPDATE_VERSION))
        return;
    int status = IntOf(json, Cfg::RES_PARAM_FORCE_STATUS).value_or(0);
    int lessStatus = IntOf(json, Cfg::RES_PARAM_FORCE_LESS_STATUS).value_or(0);
    std::string targets = TextOf(json, Cfg::RES_PARAM_FORCE_TARGET_VERSION);
    std::string lessTarget = TextOf(json, Cfg::RES_PARAM_FORCE_LESS_TARGET_VERSION);

    int app = parseVersion(appVersion);
    if (app == -1)
        return;
    Json& result = State().forceUpdate;
    if (lessStatus == 1) {
        int less = parseVersion(lessTarget);
        if (less == -1)
            return;
        if (app <= less) {
            result = Json{{"isUpdate", true}};
        }
    } else if (status == 1) {
        std::size_t start = 0;
        while (true) {
            std::size_t comma = targets.find(',', start);
            int v = parseVersion(targets.substr(
                start, comma == std::string::npos ? std::string::npos : comma - start));
            // A bad piece ends the rule without a verdict, unless a match came before it. In
            // "1.0.0, 1.2.0" the space spoils the second piece, so only 1.0.0 can match.
            if (v == -1)
                return;
            if (v == app) {
                result = Json{{"isUpdate", true}};
                break;
            }
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
    }
    // Written only when there is no verdict yet, so an update once asked for stays asked for
    // during the run.
    if (result.is_null())
        result = Json{{"isUpdate", false}};
}

} // namespace Morvane
