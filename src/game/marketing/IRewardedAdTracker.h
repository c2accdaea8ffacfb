#pragma once

// The marketing SDK's report of a watched rewarded video. The SDK's tracker component
// implements it; the ads manager holds that component.
class IRewardedAdTracker {
public:
    virtual ~IRewardedAdTracker() = default;
    virtual void triggerSeeAdsReward() = 0;
};
