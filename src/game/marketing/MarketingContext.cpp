/*
 * Keeps four replaceable reader functions in one static record and calls them at each query, so
 * answers follow the live player and clock instead of a stored copy. An unset reader gives way to
 * a fixed default, or to the device clock for the time.
 */
#include "game/marketing/MarketingContext.h"

#include <cstdio>
#include <ctime>
#include <utility>

namespace {

struct Readers {
    std::function<bool()> isVip;
    std::function<std::string()> uid;
    std::function<std::string()> now;
    std::function<int()> topScore;
};

// The record is built on first use, so a reader can be installed even during another file's static
// initialisation.
Readers& Current() {
    static Readers readers;
    return readers;
}

} // namespace

bool MarketingContext::IsVip() {
    return Current().isVip ? Current().isVip() : false;
}

std::string MarketingContext::GetUid() {
    return Current().uid ? Current().uid() : std::string();
}

std::string MarketingContext::NowTimeText() {
    return Current().now ? Current().now() : DeviceNowText();
}

int MarketingContext::TopScore() {
    return Current().topScore ? Current().topScore() : 0;
}

void MarketingContext::SetIsVip(std::function<bool()> reader) {
    Current().isVip = std::move(reader);
}

void MarketingContext::SetGetUid(std::function<std::string()> reader) {
    Current().uid = std::move(reader);
}

void MarketingContext::SetNowTimeText(std::function<std::string()> reader) {
    Current().now = std::move(reader);
}

void MarketingContext::SetTopScore(std::function<int()> reader) {
    Current().topScore = std::move(reader);
}

void MarketingContext::Reset() {
    Current() = Readers{};
}

std::string MarketingContext::DeviceNowText() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    // tm_mon counts from 0 and tm_year from 1900, so a stored month of 2 and year of 124 print as
    // 03 and 2024.
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", local.tm_mon + 1,
                  local.tm_mday, local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}
