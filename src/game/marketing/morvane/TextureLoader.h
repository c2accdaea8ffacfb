#pragma once
// Shows a promotion picture on its object's raw image: from the picture cache when the URL's
// file is there (in the same frame), else downloaded, shown and cached. The callback hears
// true once the picture shows, false when the download failed.
//
//   loader->render(urls[0], [lifeCycle](bool ok) { lifeCycle->onEachTextureLoad(ok); });
#include <functional>
#include <string>

#include "engine/ui/RawImage.h"
#include "game/marketing/morvane/HttpsClient.h"
#include "game/marketing/morvane/ImageTool.h"

namespace Morvane::Http {

class TextureLoader : public HttpsClient {
public:
    engine::Ref<engine::RawImage> targetRenderer;
    ImageTool imageTool;
    std::string imageUrl;

    void render(const std::string& imageUrl, std::function<void(bool)> onResponse);
    void tryToLoadCacheIfFailSendRequest(const std::string& imageUrl);
    void saveCacheTextureToLocal(const engine::TexturePtr& texture);
    void onTextureResponseSuccess(engine::TexturePtr texture) override;

protected:
    void Awake() override;
};

} // namespace Morvane::Http
