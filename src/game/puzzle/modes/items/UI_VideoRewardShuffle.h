#pragma once
#include "engine/Engine.h"

// A one-shot button that arms a shuffle for free. It shows no video: the name is its
// only link to videos. Used at most once per scene.
class UI_VideoRewardShuffle : public engine::Component {
public:
    engine::Ref<engine::Transform> backImage, iconImageTrans, videoImageTrans;

    static UI_VideoRewardShuffle* Create(engine::Transform* parent,
                                         engine::Vector2 anchoredPos = {0, 0});

    engine::Routine Active();
    void ClickShowVideo();
    void InactiveButton();

    bool IsUsed() const { return used_; }

protected:
    void Start() override;

private:
    bool used_ = false;
};
