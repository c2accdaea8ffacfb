/*
 * Moves a scrollbar by its setters and reads the result from the handle's anchors and from a
 * listener that records each notified value.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"

namespace {

TEST(Scrollbar, ValueAndSizePlaceTheHandleAndOnlyChangesNotify) {
    engine::Driver driver;
    auto* bar = engine::GameObject::CreateWith<engine::RectTransform>("Scrollbar");
    auto* handle =
        engine::GameObject::CreateWith<engine::RectTransform>("Handle", bar->transform());
    auto* scrollbar = bar->AddComponent<engine::Scrollbar>();
    scrollbar->handleRect = static_cast<engine::RectTransform*>(handle->transform());
    std::vector<float> heard;
    scrollbar->onValueChanged.AddListener([&](float v) { heard.push_back(v); });

    scrollbar->SetSize(0.25f);
    scrollbar->SetValue(1); // top
    auto* rect = static_cast<engine::RectTransform*>(handle->transform());
    // The handle slides in what its size leaves free: (1 - 0.25) * 1 = 0.75 for the lower anchor,
    // and 0.75 + 0.25 = 1 for the upper.
    EXPECT_FLOAT_EQ(rect->anchorMin().y, 0.75f);
    EXPECT_FLOAT_EQ(rect->anchorMax().y, 1.0f);
    scrollbar->SetValue(1);
    scrollbar->SetValue(-3); // clamped to the bottom
    EXPECT_FLOAT_EQ(rect->anchorMin().y, 0.0f);
    EXPECT_FLOAT_EQ(rect->anchorMax().y, 0.25f);
    // Neither SetSize nor the repeated 1 is heard, and -3 arrives as the clamped 0.
    EXPECT_EQ(heard, (std::vector<float>{1, 0}));

    scrollbar->direction = engine::Scrollbar::Direction::TopToBottom;
    scrollbar->SetSize(2); // clamped: the handle fills the track
    EXPECT_FLOAT_EQ(scrollbar->size(), 1);
    EXPECT_FLOAT_EQ(rect->anchorMin().y, 0.0f);
    EXPECT_FLOAT_EQ(rect->anchorMax().y, 1.0f);
}

} // namespace
