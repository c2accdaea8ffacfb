/*
 * Translates a store product into its log name and its purchase service id, and an id back into
 * the product. All lookups use one table indexed by the enum's value, so a new product needs its
 * row at that position and a higher count.
 */
#include "game/store/iap/IAPProductType.h"

#include <array>

namespace {

struct Entry {
    const char* name;
    const char* productId;
};

// Index = the enum's value.
constexpr std::array<Entry, kIAPProductTypeCount> kProducts{{
    {"Gem1", "gem_pack_1"},
    {"Gem2", "gem_pack_2"},
    {"Gem3", "gem_pack_3"},
    {"Package0", "daily_package_0"},
    {"Package1", "daily_package_1"},
    {"Package2", "daily_package_2"},
    {"Package3", "daily_package_3"},
    {"Package4", "daily_package_4"},
    {"Package5", "daily_package_5"},
    {"Package6", "daily_package_6"},
    {"VipPackage", "vip_package"},
}};

// Value 4 finds Package1; -1 or 11 gives null, which the callers turn into "Unknown" or an empty
// id.
const Entry* Find(IAPProductType type) {
    const int index = static_cast<int>(type);
    return index >= 0 && index < kIAPProductTypeCount ? &kProducts[index] : nullptr;
}

} // namespace

const char* ToString(IAPProductType type) {
    const Entry* entry = Find(type);
    return entry ? entry->name : "Unknown";
}

std::string_view IapProductId(IAPProductType type) {
    const Entry* entry = Find(type);
    return entry ? std::string_view(entry->productId) : std::string_view();
}

std::optional<IAPProductType> IapProductTypeFromId(std::string_view productId) {
    for (int i = 0; i < kIAPProductTypeCount; ++i)
        if (productId == kProducts[i].productId)
            return static_cast<IAPProductType>(i);
    return std::nullopt;
}
