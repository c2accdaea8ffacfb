/*
 * Brings a picture to the raw image from the cache or by download. Both routes end in
 * onTextureResponseSuccess, which shows the texture, offers it to the cache and then hands it to
 * the base class.
 */
#include "game/marketing/morvane/TextureLoader.h"

#include "game/marketing/morvane/MorvaneConfig.h"

namespace Morvane::Http {

void TextureLoader::Awake() {
    targetRenderer = GetComponent<engine::RawImage>();
}

void TextureLoader::render(const std::string& target, std::function<void(bool)> onResponse) {
    onTextureResponse = std::move(onResponse);
    // Set before either route starts, because saveCacheTextureToLocal derives the cache id from
    // imageUrl.
    imageUrl = target;
    if (imageTool.isCacheExist(resourceIdOf(target))) {
        tryToLoadCacheIfFailSendRequest(target);
        return;
    }
    sendTextureRequest(target);
}

void TextureLoader::tryToLoadCacheIfFailSendRequest(const std::string& target) {
    engine::TexturePtr cached = imageTool.loadTextureFromCache(resourceIdOf(target));
    if (!cached) {
        Logger::error("Load Cache texture from local is FAIL. Try to download via https : " +
                      target);
        sendTextureRequest(target);
        return;
    }
    onTextureResponseSuccess(std::move(cached));
}

void TextureLoader::saveCacheTextureToLocal(const engine::TexturePtr& texture) {
    std::string id = resourceIdOf(imageUrl);
    // The existence test keeps a picture just read from the cache from being written back.
    if (texture && !imageTool.isCacheExist(id) && ImageTool::isPlainName(id))
        imageTool.saveTexture(id, *texture);
}

void TextureLoader::onTextureResponseSuccess(engine::TexturePtr texture) {
    if (engine::RawImage* image = targetRenderer.get())
        image->texture = texture;
    saveCacheTextureToLocal(texture);
    // The texture is moved last, since the two steps above still use it.
    HttpsClient::onTextureResponseSuccess(std::move(texture));
}

} // namespace Morvane::Http
