#pragma once
// The marketing SDK's settings, logger, region rule and the whole vocabulary of its service.
//
//   Logger::error("Could NOT Load Promotion Data.");   // "[MORVANE] E : Could NOT ..."
//   std::string url = MorvaneHttpConfig::HOST() + MorvaneHttpConfig::GET_REQ_LOG;
//
// HOST and GAME_ID come from the settings "marketing.host" and "marketing.gameId". A host the
// game may not talk to counts as empty, and with an empty host nothing is ever sent.
#include <climits>
#include <string>
#include <string_view>

namespace Morvane {

struct Config {
    // The game's id in the service; -1 when unset.
    static int GAME_ID();
    static bool didCrossPromotionIDSet() { return GAME_ID() != -1; }

    static constexpr const char* VERSION = "v3.1.2";
    static constexpr int VALUE_SHOW_POPUP_AFTER_RETENSION = 2;
    static constexpr int VALUE_TARGET_FRAME_RATE = 60;
    static constexpr int VALUE_DEFAULT_INTERSTITIAL_INTERVAL_SEC = 111;
};

struct Constants {
    static constexpr int VALUE_INT_NULL = INT_MIN;
    static constexpr int VALUE_PREF_NULL = -1;
};

// Picks the default privacy text.
enum class Company { Morvane = 0, QYRA = 1 };

// Every SDK line goes out behind its tag; debug lines log at the information level.
struct Logger {
    static void info(std::string_view message);
    static void error(std::string_view message);
    static void warning(std::string_view message);
    static void debug(std::string_view message);
    static inline bool isDebugMode = true;
};

enum class ScreenOrientation { HORIZONTAL, VERTICAL };

struct Util {
    // The device region when it is two ASCII letters (upper-cased), else "ZZ".
    static std::string getRegion();
    static std::string RegionOf(std::string_view region);
    static std::string getPlatform() { return "android"; }
    static ScreenOrientation getScreenOrientation();
    // Opens a link through the application (which refuses anything but http(s)).
    static void goMarket(const std::string& marketUrl);
};

struct MorvaneHttpConfig {
    // The setting "marketing.host" when it is a usable base address, else empty.
    static std::string HOST();
    // https://host[:port], or http:// on 127.0.0.1 (the local stand-in), with no path.
    static bool IsUsableHost(std::string_view host);

    static constexpr const char* SLASH = "/";
    static constexpr const char* QUERY_STRING = "?";
    static constexpr const char* EQUAL = "=";
    static constexpr const char* COMMA = ",";
    static constexpr const char* AND = "&";
    static constexpr const char* GET_REQ_LOG = "/v3/l";
    static constexpr const char* GET_REQ_V3 = "/v3";
    static constexpr const char* REQ_RESOURCE_LOG = "l";
    static constexpr const char* REQ_RESOURCE_IDENTIFIER = "i";
    static constexpr const char* REQ_RESOURCE_REFERRER = "r";
    static constexpr const char* REQ_RESOURCE_INSTALL = "i";
    static constexpr const char* REQ_RESOURCE_ACCESS = "a";
    static constexpr const char* REQ_RESOURCE_AD = "ad";
    static constexpr const char* REQ_RESOURCE_CLICK = "c";
    static constexpr const char* REQ_RESOURCE_EXPOSE = "e";
    static constexpr const char* REQ_RESOURCE_PRICE = "p";
    static constexpr const char* REQ_RESOURCE_PAYMENT = "p";
    static constexpr const char* REQ_RESOURCE_ID = "rid";
    static constexpr const char* REQ_RESOURCE_PROMOTION_TYPE_IMAGE = "i";
    static constexpr const char* REQ_RESOURCE_PROMOTION_TYPE_SLIDE = "s";
    static constexpr const char* REQ_RESOURCE_PROMOTION_TYPE_VIDEO = "v";
    static constexpr const char* REQ_RESOURCE_PROMOTION_TYPE_PLAYABLE = "p";
    static constexpr const char* REQ_RESOURCE_PROMOTION_TYPE_BADGE = "b";
    static constexpr const char* REQ_RESOURCE_PRIVACY_POLICY = "privacyPolicy";
    static constexpr const char* RES_STATUS = "STATUS";
    static constexpr const char* RES_LOCATION = "Location";
    static constexpr const char* RES_PARAM_BADGE_POOL = "badgePool";
    static constexpr const char* RES_PARAM_GAME_ID = "gameId";
    static constexpr const char* RES_PARAM_ICON_URL = "iconUrl";
    static constexpr const char* RES_PARAM_STORE_URL = "storeUrl";
    static constexpr const char* RES_PARAM_CROSSPROMOTION_DATA = "cp";
    static constexpr const char* RES_PARAM_CROSSPROMOTION_TYPE = "type";
    static constexpr const char* RES_PARAM_RESOURCE_URL = "resourceUrls";
    static constexpr const char* RES_PARAM_INTERSTITIAL_INTERVAL = "interstitialInterval";
    static constexpr const char* RES_PARAM_EXTRA_DATA = "extraData";
    static constexpr const char* RES_PARAM_RID = "rid";
    static constexpr const char* RES_PARAM_COUNTRY_CODE = "cc";
    static constexpr const char* RES_PARAM_PRIVACY_POLICY_VERSION = "version";
    static constexpr const char* RES_PARAM_FORCE_STATUS = "fuStatus";
    static constexpr const char* RES_PARAM_FORCE_LESS_STATUS = "fuLessStatus";
    static constexpr const char* RES_PARAM_FORCE_TARGET_VERSION = "fuTargetVersion";
    static constexpr const char* RES_PARAM_FORCE_LESS_TARGET_VERSION = "fuLessTargetVersion";
    static constexpr const char* RES_PARAM_FORCE_UPDATE_VERSION = "fuVersion";
};

} // namespace Morvane
