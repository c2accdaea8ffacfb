#pragma once
// Thunder flashes: a white cover between the sky and the tower lights up in two pulses and
// fades out, with a bolt on a random side. The loop runs on a host object of its own
// (CoroutineHandler), so switching it off is destroying the host; a flash already showing
// plays to its end, after which the cover and the bolt hide. Thunder is silent.
//
//   thunder->ControlActiveThunder(true);  // first flash 3 s later, then every 13 to 33 s
#include "engine/Engine.h"
#include "engine/render/SpriteRenderer.h"

class CoroutineHandler;

class O_Thunder : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> thunderCoverRenderer;
    engine::Ref<engine::GameObject> rightThunder, leftThunder;
    float thunderDuration = 1;
    // The host of the running loop, or none.
    engine::Ref<CoroutineHandler> thunderCor;

    // Stops the loop that runs and starts a new one when `isActive`.
    void ControlActiveThunder(bool isActive);
    // One flash on a random side; none while the thunder object is hidden.
    void ActiveThunder();
    engine::Routine ShowThunder(bool isRight);

    static constexpr float kFirstWait = 3, kMinGap = 10, kMaxGap = 30;
    static constexpr float kBright = 0.9f, kDim = 0.5f, kFadeOut = 2;

protected:
    void Start() override;

private:
    void HideBolts();
    // The end of a flash: cover and bolts hidden.
    void HideFlash();
    static engine::Routine LoopThunderCor(engine::Ref<O_Thunder> thunder);
};
