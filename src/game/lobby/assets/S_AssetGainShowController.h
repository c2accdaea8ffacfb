#pragma once
#include "engine/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/ObjectPool.h"
#include "game/core/AssetType.h"
#include "game/core/L_Singletone.h"
#include "game/core/LobbyLinks.h"

class UI_AssetPanel;

// Plays the lobby's reward burst: currency icons spring out around the button that granted
// them and fly into the asset bar; as they land, UPDATE_ASSET_AMOUNT tells the bar to count
// up. Callers start it once their currency write has succeeded. Bursts may overlap; each
// posts its own event.
class S_AssetGainShowController : public L_Singletone<S_AssetGainShowController>,
                                  public IAssetGainShow {
public:
    // Scene references.
    engine::Ref<engine::Transform> heartAimTrans;
    engine::Ref<engine::Transform> coinAimTrans; // keys fly here too
    engine::Ref<engine::Transform> gemAimTrans;
    engine::Ref<engine::ObjectPool> assetGainShowPool; // members carry UI_AssetGainShow
    engine::Ref<engine::Image> gainFadeImage;
    // The most icons the pool holds; a burst skips the icons it finds no free one for.
    int maxIconCount = 30;

    // `createPos`: the screen position of the element that granted the reward.
    void CreateAssetGainShow(AssetType assetType, engine::Vector3 createPos, int count) override;

    // Builds the effect over `parent` (the lobby's canvas, after the bar so that it draws
    // on top): the flash image "GainFadeImage", the icon pool "AssetGainShowPool" and the
    // controller, aimed at the icons of `bar`'s heart, coin and gem slots.
    static S_AssetGainShowController* Create(engine::Transform* parent, const UI_AssetPanel& bar);

    // Where icons of a type fly to.
    engine::Transform* AimOf(AssetType assetType) const;

protected:
    void Start() override;

private:
    engine::Routine UpdateAssetAmount(AssetType assetType, engine::Vector3 createPos, int count);
    engine::GameObject* TakeIcon(engine::Vector3 position);
};
