#pragma once

// The camera effects the puzzle boards ask for: a short position shake and a
// brief pulse of the orthographic size.
class IPuzzleCamera {
public:
    virtual ~IPuzzleCamera() = default;
    virtual void ShakeCameraPos(float shakeTime, float shakePower, int shakeCount) = 0;
    // A rate of 0 asks for no pulse.
    virtual void ShakeCameraSize(float targetSizeRate) = 0;
};
