#pragma once
// The SDK's own tweens: a run waits its start delay (real time), then steps once per frame
// until its progress passes 1. Each step reads the progress once more, so the counted time
// grows by two frame deltas a frame and a run ends after about half of `duration`:
//
//   duration 1 s at 60 fps: the steps apply 2/60, 4/60 ... 60/60 in the first 30 frames and
//   the run ends in the 31st (its test reads 61/60); the end step applies the end value.
//
// play() does nothing while a run is under way; playReverse() swaps the start and end values
// and plays, and does nothing during a reversed run. A run cut by the object's deactivation
// clears its running flag and undoes a reversed swap, so the tween plays again next time.
#include <functional>

#include "engine/Ease.h"
#include "engine/Engine.h"
#include "engine/Math.h"

namespace engine {
class Graphic;
class Image;
class RawImage;
class Text;
} // namespace engine

namespace Morvane {

class MorvaneTween : public engine::Component {
public:
    engine::Ease animCurve = engine::Ease::Linear;
    float duration = 0.5f;
    float startDelay = 0;
    bool ignoreTimeScale = true;
    std::function<void()> onStart;
    std::function<void()> onEnd;

    void play();
    void stop() {}
    virtual void playReverse() {}
    virtual void resetToBegining() {}
    virtual void toEndFrame() {}

    bool isRunning() const { return running_; }
    // Adds the frame's delta to the counted time; the counted time over `duration`.
    float getProgress();
    // Takes `startDelay` as the template's value (the builder calls it once it set the values).
    void keepOriginalStartDelay() { originalStartDelay = startDelay; }

protected:
    virtual void onTweenStart() {}
    virtual void onTween() {}
    virtual void onTweenEnd() {}
    // After the end callbacks.
    virtual void afterEnd() {}
    // A reversed run was cut: put the values back.
    virtual void undoReverse() {}
    float eased(float progress) const;
    void restoreStartDelay() { startDelay = originalStartDelay; }

    void OnDisable() override;

    float originalStartDelay = 0;
    float timeSinceStartTween = 0;

    // Ends the run under way without its end step (a restart follows).
    void cutRun();

private:
    engine::Routine run();
    bool running_ = false;
    engine::Coroutine routine_;
};

// A tween whose start and end values swap for a reversed run.
template <class T> class ReversibleTween : public MorvaneTween {
public:
    T from{};
    T to{};

    void playReverse() override {
        if (isSwaped)
            return;
        std::swap(from, to);
        isSwaped = true;
        play();
    }
    bool reversed() const { return isSwaped; }

protected:
    // The end step of a reversed run puts the values back and restores the delay.
    void endReverse() {
        if (isSwaped) {
            std::swap(from, to);
            isSwaped = false;
        }
        restoreStartDelay();
    }
    void undoReverse() override { endReverse(); }
    bool isSwaped = false;
};

class ColorTween : public ReversibleTween<engine::Color> {
public:
    bool cascadeColor = false;
    bool hideOnCompletion = false;

    void swapFromAndToColor() { std::swap(from, to); }
    void playTween() { play(); }
    void deactivateSelf();
    void resetToBegining() override { apply(from, false); }
    void toEndFrame() override { apply(to, false); }

protected:
    void onTweenStart() override { deltaColor = from - to; }
    void onTween() override { apply(from - deltaColor * eased(getProgress()), cascadeColor); }
    void onTweenEnd() override;
    void afterEnd() override {
        if (hideOnCompletion)
            deactivateSelf();
    }

private:
    void apply(engine::Color color, bool children);
    engine::Graphic* target() const;
    engine::Color deltaColor;
};

class TextColorTween : public ReversibleTween<engine::Color> {
public:
    std::function<void()> endTweenEvent;
    void swapFromAndToColor() { std::swap(from, to); }
    void playTween() { play(); }
    void resetToBegining() override;
    void toEndFrame() override;

protected:
    void onTweenStart() override { deltaColor = from - to; }
    void onTween() override;
    void onTweenEnd() override;

private:
    engine::Color deltaColor;
};

class MoveXTween : public MorvaneTween {
public:
    float targetLocalX = 0;
    void playReverse() override;
    void resetToBegining() override;
    void toEndFrame() override;

protected:
    void onTweenStart() override;
    void onTween() override;
    void onTweenEnd() override { setX(targetLocalX); }

private:
    void setX(float x);
    float startX = 0;
    float distanceX = 0;
};

class MoveYTween : public MorvaneTween {
public:
    float targetLocalY = 0;
    void playReverse() override;
    void resetToBegining() override { setY(startY); }
    void toEndFrame() override { setY(targetLocalY); }

protected:
    void onTweenStart() override;
    void onTween() override { setY(startY - distanceY * eased(getProgress())); }
    void onTweenEnd() override;
    void undoReverse() override;

private:
    void setY(float y);
    float startY = 0;
    float distanceY = 0;
    bool isSwaped = false;
};

class ScaleTween : public ReversibleTween<engine::Vector3> {
public:
    bool playOnStart = false;
    bool repositionAtStart = false;
    engine::Vector3 startPosition{};

    void swapFromAndToScale() { std::swap(from, to); }
    // Starts a run even while one is under way.
    void playTween();
    void playReverseTween() {
        startDelay = 0;
        playReverse();
    }
    void resetToBegining() override { transform()->SetLocalScale(from); }
    void toEndFrame() override { transform()->SetLocalScale(to); }

protected:
    void Start() override;
    void onTweenStart() override;
    void onTween() override {
        transform()->SetLocalScale(from - deltaScale * eased(getProgress()));
    }
    void onTweenEnd() override;

private:
    engine::Vector3 deltaScale{};
};

class ProgressTween : public MorvaneTween {
public:
    std::function<void()> endTweenEvent;
    void playReverse() override { resetToBegining(); }
    void resetToBegining() override;
    void toEndFrame() override;

protected:
    void onTween() override;
    void onTweenEnd() override;
};

// The waiting spinner: turns its object by `rotationSpeed` degrees a frame while enabled.
class RotateTween : public engine::Component {
public:
    float rotationSpeed = -6;
    void enableRotation(bool enable);
    bool isRotating() const { return rotating_; }

protected:
    void OnDisable() override { rotating_ = false; }

private:
    engine::Routine rotate();
    bool rotating_ = false;
};

} // namespace Morvane
