/*
 * Reports clicks and exposures of promotions and badges as GET requests. A caller uses trigger,
 * which asks the subclass for the address through getUrl, lets addParamater extend it, and hands
 * the result to the base class through url. An empty string means "do not send" all along that
 * path, so a missing install id stops the event without a request.
 */
#include "game/marketing/morvane/InHouseTracker.h"

#include "game/marketing/morvane/MorvaneConfig.h"
#include "game/marketing/morvane/Parameter.h"
#include "game/marketing/morvane/SessionRequesters.h"

namespace Morvane {

std::string getResourceOf(PromotionType type) {
    switch (type) {
    case PromotionType::IMAGE:
        return MorvaneHttpConfig::REQ_RESOURCE_PROMOTION_TYPE_IMAGE;
    case PromotionType::SLIDE:
        return MorvaneHttpConfig::REQ_RESOURCE_PROMOTION_TYPE_SLIDE;
    case PromotionType::VIDEO:
        return MorvaneHttpConfig::REQ_RESOURCE_PROMOTION_TYPE_VIDEO;
    case PromotionType::PLAYABLE:
        return MorvaneHttpConfig::REQ_RESOURCE_PROMOTION_TYPE_PLAYABLE;
    case PromotionType::BADGE:
        return MorvaneHttpConfig::REQ_RESOURCE_PROMOTION_TYPE_BADGE;
    }
    return {};
}

void InHouseTracker::trigger(PromotionType type, int gameId) {
    std::string target = getUrl(type, gameId);
    // Badge events go out without the "rid", which is read from the cross-promotion data.
    if (type != PromotionType::BADGE)
        target = addParamater(target);
    if (target.empty())
        return;
    // url has to be set first, because the routine takes its address from there.
    url = target;
    startGETRoutine(false);
}

std::string InHouseTracker::eventUrl(const char* letter, const char* eventName, PromotionType type,
                                     int gameId) {
    std::string uuid = UUIDLoader::tryGetUUID();
    if (uuid.empty()) {
        Logger::error(std::string("Can NOT send ") + eventName + " event. UUID is NOT exist.");
        return {};
    }
    std::string target = resolve(MorvaneHttpConfig::GET_REQ_LOG);
    target = addResource(target, Config::GAME_ID());
    target = addResource(target, uuid);
    target = addResource(target, letter);
    target = addResource(target, getResourceOf(type));
    // A click on an image promotion of game 42, sent by game 7, ends in "/v3/l/7/", the install
    // id, then "/c/i/42".
    return addResource(target, gameId);
}

std::string InHouseTracker::ridParameter(const std::string& target) {
    // An empty address must stay empty here, or trigger's test could no longer recognise the
    // refused event.
    if (target.empty())
        return target;
    return Parameter(target)
        .addParamater(MorvaneHttpConfig::REQ_RESOURCE_ID, PromotionData::crossPromotionData().rId)
        .getUrl();
}

std::string ClickTracker::getUrl(PromotionType type, int gameId) {
    return eventUrl(MorvaneHttpConfig::REQ_RESOURCE_CLICK, "click", type, gameId);
}

std::string ExposeTracker::getUrl(PromotionType type, int gameId) {
    return eventUrl(MorvaneHttpConfig::REQ_RESOURCE_EXPOSE, "expose", type, gameId);
}

} // namespace Morvane
