#pragma once
// A badge: an icon of one of the publisher's other games, placed on a raw image with a button.
// Each time it becomes active it waits (20 frames at most) for the access answer's badge pool,
// falls back to the pool stored by an earlier launch, picks one entry at random (the engine's
// source), shows its icon from the picture cache or downloads it, and fades in. A tap opens
// the game's store page and sends a badge click. Without any pool it hides itself.
//
//   auto* badge = CreateBadge(parent, {1, 1}, {-250, -90}, 150);  // MorvaneViewsLayout.h
#include <vector>

#include "engine/ui/RawImage.h"
#include "game/marketing/morvane/HttpsClient.h"
#include "game/marketing/morvane/ImageTool.h"
#include "game/marketing/morvane/PromotionData.h"

namespace Morvane {
class ColorTween;
class ClickTracker;
} // namespace Morvane

namespace Morvane::Badge {

// The badge pool in the plain preferences, so a launch without an answer still has badges.
class BadgePoolCacher {
public:
    static constexpr const char* KEY_LENGTH = "morvaneBadgePoolLength";
    static constexpr const char* KEY_GAME_ID = "morvaneBadgeGameId";
    static constexpr const char* KEY_ICON_URL = "morvaneBadgeIconUrl";
    static constexpr const char* KEY_STORE_URL = "morvaneBadgeStoreUrl";

    // Stores the access answer's pool.
    static void save();
    static void save(const std::vector<BadgeData>& pool);
    // The stored entries in order; a negative length reads as 0 and reading stops at the first
    // entry that is not stored whole.
    static std::vector<BadgeData> load();
    // "morvaneBadgeGameId_2"
    static std::string entryKey(const char* name, int index);
};

class Badge : public HttpsClient {
public:
    static constexpr int VALUE_MAX_LOAD_TEXTURE_RETRY = 20;

    bool refreshOnEnable = true;
    BadgeData pickedBadge;
    engine::Ref<engine::RawImage> targetRenderer;
    ImageTool imageTool;
    engine::Ref<ColorTween> showTween;
    engine::Ref<ClickTracker> clickTracker;
    bool isLocalCache = false;

    void onClick();
    bool isLoadReady(int retryCount) const;
    void ifBadgePoolIsNullThenLoadOldPool();
    void pickRandomBadgeUp();
    void loadTexture();
    void tryToLoadCacheIfFailSendRequest();
    void saveCacheTextureToLocal(const engine::TexturePtr& texture);
    void onTextureResponseSuccess(engine::TexturePtr texture) override;
    // The pool this activation draws from.
    const std::vector<BadgeData>& pool() const { return pool_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine pollingData();
    std::vector<BadgeData> pool_;
};

} // namespace Morvane::Badge
