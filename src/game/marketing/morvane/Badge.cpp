/*
 * Carries one activation from waiting to a visible icon. The pollingData coroutine waits for a
 * pool, copies the live or stored one into pool_, picks an entry and loads its picture. Cache and
 * download both end in onTextureResponseSuccess, which shows the picture and files it for later.
 * pickedBadge links these steps and the tap, so it must be set before loading starts.
 */
#include "game/marketing/morvane/Badge.h"

#include "engine/Random.h"
#include "engine/services/Application.h"
#include "engine/services/Preferences.h"
#include "game/marketing/morvane/InHouseTracker.h"
#include "game/marketing/morvane/MorvaneConfig.h"
#include "game/marketing/morvane/MorvaneTween.h"

namespace Morvane::Badge {

using engine::Preferences;

std::string BadgePoolCacher::entryKey(const char* name, int index) {
    return std::string(name) + "_" + std::to_string(index);
}

void BadgePoolCacher::save() {
    save(PromotionData::badgePool());
}

void BadgePoolCacher::save(const std::vector<BadgeData>& pool) {
    // A shorter pool leaves old entries behind, but load() stops at this length: going from five
    // entries to three leaves indexes 3 and 4 stored and unread.
    Preferences::SetInt(KEY_LENGTH, static_cast<int>(pool.size()));
    for (std::size_t i = 0; i < pool.size(); ++i) {
        const int index = static_cast<int>(i);
        Preferences::SetInt(entryKey(KEY_GAME_ID, index), pool[i].gameId);
        Preferences::SetString(entryKey(KEY_ICON_URL, index), pool[i].iconUrl);
        Preferences::SetString(entryKey(KEY_STORE_URL, index), pool[i].storeUrl);
    }
    Preferences::Save();
}

std::vector<BadgeData> BadgePoolCacher::load() {
    std::vector<BadgeData> pool;
    const int length = Preferences::GetInt(KEY_LENGTH, 0);
    for (int i = 0; i < length; ++i) {
        std::string id = entryKey(KEY_GAME_ID, i);
        std::string icon = entryKey(KEY_ICON_URL, i);
        std::string store = entryKey(KEY_STORE_URL, i);
        // A length that promises more than was stored reads only what is there.
        if (!Preferences::HasKey(id) || !Preferences::HasKey(icon) || !Preferences::HasKey(store))
            break;
        pool.push_back(
            {Preferences::GetInt(id), Preferences::GetString(icon), Preferences::GetString(store)});
    }
    return pool;
}

void Badge::Awake() {
    targetRenderer = GetComponent<engine::RawImage>();
    // May find none; each use checks for null, and the badge then appears without a fade.
    showTween = GetComponent<ColorTween>();
    clickTracker = gameObject()->AddComponent<ClickTracker>();
}

void Badge::OnEnable() {
    if (refreshOnEnable)
        StartCoroutine(pollingData());
}

void Badge::OnDisable() {
    if (ColorTween* tween = showTween.get())
        tween->resetToBegining();
}

bool Badge::isLoadReady(int retryCount) const {
    // The count starts at 1, so the loop adds 19 frames to the one awaited before it and gives up
    // after 20.
    return retryCount >= VALUE_MAX_LOAD_TEXTURE_RETRY || !PromotionData::isBadgePoolNull();
}

void Badge::ifBadgePoolIsNullThenLoadOldPool() {
    // Works on a copy, so the pick and the later save use the same entries. A live pool that is
    // not null wins even when it is empty.
    pool_ = PromotionData::isBadgePoolNull() ? BadgePoolCacher::load() : PromotionData::badgePool();
}

engine::Routine Badge::pollingData() {
    int retryCount = 1;
    co_await engine::NextFrame{};
    while (!isLoadReady(retryCount)) {
        ++retryCount;
        co_await engine::NextFrame{};
    }
    ifBadgePoolIsNullThenLoadOldPool();
    // Must come before the pick, which would index into an empty vector.
    if (pool_.empty()) {
        gameObject()->SetActive(false);
        co_return;
    }
    pickRandomBadgeUp();
    loadTexture();
}

// Needs a non-empty pool. The size is passed as the upper bound, so the index relies on Range
// leaving that bound out: three entries allow 0, 1 or 2.
void Badge::pickRandomBadgeUp() {
    pickedBadge =
        pool_[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(pool_.size())))];
}

void Badge::loadTexture() {
    // The cache name is the part of the address after its last slash, so "icons/7.png" is looked
    // up as "7.png".
    if (imageTool.isCacheExist(resourceIdOf(pickedBadge.iconUrl))) {
        tryToLoadCacheIfFailSendRequest();
        return;
    }
    sendTextureRequest(pickedBadge.iconUrl);
}

void Badge::tryToLoadCacheIfFailSendRequest() {
    engine::TexturePtr cached = imageTool.loadTextureFromCache(resourceIdOf(pickedBadge.iconUrl));
    // The file can exist and still give no texture; the download then takes over.
    if (!cached) {
        Logger::error("Load badge cache texture from local is FAIL. Try to download via https : " +
                      pickedBadge.iconUrl);
        sendTextureRequest(pickedBadge.iconUrl);
        return;
    }
    onTextureResponseSuccess(std::move(cached));
    isLocalCache = true;
}

void Badge::saveCacheTextureToLocal(const engine::TexturePtr& texture) {
    std::string id = resourceIdOf(pickedBadge.iconUrl);
    // After a cache hit the file is already there, so nothing is rewritten. The name comes from a
    // downloaded address, hence the check before it becomes a file name.
    if (texture && !imageTool.isCacheExist(id) && ImageTool::isPlainName(id))
        imageTool.saveTexture(id, *texture);
}

void Badge::onTextureResponseSuccess(engine::TexturePtr texture) {
    if (engine::RawImage* image = targetRenderer.get()) {
        image->texture = texture;
        // Opaque white draws the texture in its own colours.
        image->color = engine::Color{1, 1, 1, 1};
    }
    if (ColorTween* tween = showTween.get())
        tween->play();
    saveCacheTextureToLocal(texture);
    if (!isLocalCache)
        BadgePoolCacher::save(pool_);
}

void Badge::onClick() {
    // The pick sets this address, so a tap works even while the picture is still loading.
    if (pickedBadge.storeUrl.empty())
        return; // nothing picked yet
    engine::Application::OpenURL(pickedBadge.storeUrl);
    if (ClickTracker* tracker = clickTracker.get())
        tracker->trigger(PromotionType::BADGE, pickedBadge.gameId);
}

} // namespace Morvane::Badge
