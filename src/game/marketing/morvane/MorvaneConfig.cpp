/*
 * Reads the SDK's settings, tags its log lines and checks values that come from outside before the
 * rest of the SDK uses them. A region or host that fails its check is replaced by a fixed
 * fallback, "ZZ" or an empty string, so callers need no error handling of their own. Nothing is
 * cached: each call asks the engine's services again.
 */
#include "game/marketing/morvane/MorvaneConfig.h"

#include <string>

#include "engine/Debug.h"
#include "engine/services/Services.h"

namespace Morvane {

int Config::GAME_ID() {
    return engine::Services::settings().MarketingGameId();
}

void Logger::info(std::string_view message) {
    Debug::Log("[MORVANE] I : " + std::string(message));
}

void Logger::error(std::string_view message) {
    Debug::LogError("[MORVANE] E : " + std::string(message));
}

void Logger::warning(std::string_view message) {
    Debug::LogWarning("[MORVANE] W : " + std::string(message));
}

void Logger::debug(std::string_view message) {
    Debug::Log("[MORVANE] D : " + std::string(message));
}

namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::string Util::RegionOf(std::string_view region) {
    // The length is tested first, so both indexes exist. "kr" becomes "KR", while "KOR" and "k1"
    // become "ZZ".
    if (region.size() != 2 || !IsAsciiLetter(region[0]) || !IsAsciiLetter(region[1]))
        return "ZZ";
    std::string upper(region);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

std::string Util::getRegion() {
    return RegionOf(engine::Services::application().Region());
}

ScreenOrientation Util::getScreenOrientation() {
    auto o = engine::Services::application().Orientation();
    // Every orientation other than the two landscape ones counts as vertical.
    return o == engine::ScreenOrientation::LandscapeLeft ||
                   o == engine::ScreenOrientation::LandscapeRight
               ? ScreenOrientation::HORIZONTAL
               : ScreenOrientation::VERTICAL;
}

void Util::goMarket(const std::string& marketUrl) {
    engine::Services::application().OpenURL(marketUrl);
}

// Strips the scheme, splits off an optional port at the first colon, then checks the name. A path,
// query or user part fails because its characters are allowed in neither the name nor the port.
bool MorvaneHttpConfig::IsUsableHost(std::string_view host) {
    std::string_view rest;
    bool loopbackOnly = false;
    if (host.rfind("https://", 0) == 0) {
        rest = host.substr(8);
    } else if (host.rfind("http://", 0) == 0) {
        rest = host.substr(7);
        loopbackOnly = true; // plain HTTP only to the local stand-in
    } else {
        return false;
    }
    std::string_view name = rest;
    std::string_view port;
    if (auto colon = rest.find(':'); colon != std::string_view::npos) {
        name = rest.substr(0, colon);
        port = rest.substr(colon + 1);
        // At most five characters, all digits, keeps std::stoi from throwing: the largest value is
        // 99999, which fits an int. The range test then refuses ports such as 70000. A second
        // colon also lands in port and fails the digit test.
        if (port.empty() || port.size() > 5)
            return false;
        for (char c : port)
            if (!IsDigit(c))
                return false;
        if (std::stoi(std::string(port)) > 65535)
            return false;
    }
    if (name.empty())
        return false;
    if (loopbackOnly)
        return name == "127.0.0.1";
    // A host name of letters, digits, '-' and '.' only: no path, query, user or space.
    for (char c : name)
        if (!IsAsciiLetter(c) && !IsDigit(c) && c != '-' && c != '.')
            return false;
    // front() needs a non-empty name, which the test above guarantees.
    return name.front() != '.' && name.front() != '-';
}

std::string MorvaneHttpConfig::HOST() {
    std::string host = engine::Services::settings().MarketingHost();
    return IsUsableHost(host) ? host : std::string();
}

} // namespace Morvane
