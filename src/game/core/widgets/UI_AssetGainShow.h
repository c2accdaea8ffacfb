#pragma once
#include "engine/Engine.h"
#include "engine/ui/Image.h"
#include "game/core/AssetType.h"

// One pooled flying currency icon: it springs out to a scattered point around where it was
// placed, flies to its aim, fades and deactivates, which hands it back to its pool. It only
// shows; it grants nothing and tells nobody.
class UI_AssetGainShow : public engine::Component {
public:
    static constexpr float kScatter = 0.2f; // of the screen's width and height, each way

    engine::Ref<engine::Image> assetImage;

    // `createPos` is a screen position; the icon starts where its pool placed it.
    void Init(AssetType assetType, engine::Vector3 createPos, engine::Transform* aim);

    // The burst target: `createPos` moved at random by up to kScatter of the screen in
    // x and y (through the main camera's viewport when there is one).
    static engine::Vector3 BurstTarget(engine::Vector3 createPos);

    // A pool member: a 90x90 icon, collapsed, with its picture.
    static engine::GameObject* MakeIcon();

protected:
    void OnDisable() override;

private:
    engine::Routine Flight(engine::Vector3 burstTarget, engine::Ref<engine::Transform> aim);
};
