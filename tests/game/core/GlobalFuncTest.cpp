/*
 * Checks how GlobalFunc::UpdateFollowNowAsset turns an amount read through the installed source
 * into a yes or no callback. One reader after another is installed, and the recorded answers are
 * compared.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/Driver.h"
#include "game/core/GlobalFunc.h"

namespace {

TEST(GlobalFunc, UpdateFollowNowAssetComparesCoinsAndGemsOnly) {
    engine::Driver driver; // holds the reader
    GlobalFunc::SetAssetAmountSource([](AssetType type) -> std::optional<int> {
        switch (type) {
        case AssetType::Coin:
            return 500;
        case AssetType::Gem:
            return 20;
        // Heart and Key would hold 99 against the 1 asked, so their empty call lists show that the
        // callback is left out, not answered with false.
        default:
            return 99;
        }
    });
    struct Case {
        AssetType type;
        int require;
        std::vector<bool> calls;
    };
    // Holding exactly the amount is enough: 500 coins meet 500 but not 501.
    const Case cases[] = {
        {AssetType::Coin, 500, {true}}, {AssetType::Coin, 501, {false}},
        {AssetType::Gem, 0, {true}},    {AssetType::Gem, 21, {false}},
        {AssetType::Heart, 1, {}},      {AssetType::Key, 1, {}},
    };
    for (const auto& c : cases) {
        std::vector<bool> calls;
        GlobalFunc::UpdateFollowNowAsset(c.type, c.require, [&](bool ok) { calls.push_back(ok); });
        EXPECT_EQ(calls, c.calls) << static_cast<int>(c.type) << " " << c.require;
    }

    // Without a player record nothing is answered.
    GlobalFunc::SetAssetAmountSource(nullptr);
    int called = 0;
    GlobalFunc::UpdateFollowNowAsset(AssetType::Coin, 0, [&](bool) { ++called; });
    // A source that returns no value is treated like no source.
    GlobalFunc::SetAssetAmountSource([](AssetType) { return std::optional<int>{}; });
    GlobalFunc::UpdateFollowNowAsset(AssetType::Coin, 0, [&](bool) { ++called; });
    EXPECT_EQ(called, 0);
    GlobalFunc::SetAssetAmountSource(nullptr);
}

} // namespace
