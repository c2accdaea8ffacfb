#pragma once
#include <optional>
#include <string_view>

// The store's real-money products. Package k is Package0 + k, matching DailyProductType k.
enum class IAPProductType : int {
    Gem1 = 0,
    Gem2 = 1,
    Gem3 = 2,
    Package0 = 3,
    Package1 = 4,
    Package2 = 5,
    Package3 = 6,
    Package4 = 7,
    Package5 = 8,
    Package6 = 9,
    VipPackage = 10,
};
inline constexpr int kIAPProductTypeCount = 11;

const char* ToString(IAPProductType type);
// The purchase service's product id; empty for a value outside the enum.
std::string_view IapProductId(IAPProductType type);
std::optional<IAPProductType> IapProductTypeFromId(std::string_view productId);
