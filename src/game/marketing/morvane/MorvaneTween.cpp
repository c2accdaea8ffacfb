/*
 * Runs tweens as coroutines: play() zeroes the counted time and starts run(), which calls the
 * subclass hooks around a frame loop. The colour, move and scale tweens compute start minus delta
 * times eased progress, so onTweenStart(), which sets the delta, must come before the first
 * onTween(). Reversed runs work on swapped ends, which the end step or OnDisable() swaps back. The
 * spinner stands apart, with its own loop and flag.
 */
#include "game/marketing/morvane/MorvaneTween.h"

#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace Morvane {

void MorvaneTween::play() {
    if (running_)
        return;
    // Leaves before the flag is raised; otherwise the tween would count as running with no routine
    // to clear it.
    if (!gameObject()->activeInHierarchy())
        return;
    timeSinceStartTween = 0;
    running_ = true;
    routine_ = StartCoroutine(run());
}

void MorvaneTween::cutRun() {
    if (running_)
        StopCoroutine(routine_);
    running_ = false;
}

engine::Routine MorvaneTween::run() {
    if (ignoreTimeScale && startDelay > 0)
        co_await engine::WaitForSecondsRealtime{startDelay};
    onTweenStart();
    if (onStart)
        onStart();
    while (true) {
        if (getProgress() > 1) {
            onTweenEnd();
            // Lowered before onEnd, so that callback can call play() and get a new run. The end
            // step has already put reversed values back.
            running_ = false;
            if (onEnd)
                onEnd();
            afterEnd();
            co_return;
        }
        onTween();
        co_await engine::NextFrame{};
    }
}

float MorvaneTween::getProgress() {
    timeSinceStartTween +=
        ignoreTimeScale ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    // A duration of zero or less reads as 2, so the first test ends the run and only the end step
    // sets a value.
    return duration > 0 ? timeSinceStartTween / duration : 2.0f;
}

float MorvaneTween::eased(float progress) const {
    // The step's own reading can pass 1 after the test did not: with duration 0.1 and deltas of
    // 0.03 the second test reads 0.9 and the step 1.2, which is eased as 1.
    return engine::EaseCurve::Evaluate(animCurve, progress > 1 ? 1 : progress);
}

void MorvaneTween::OnDisable() {
    if (!running_)
        return;
    // Without this, play() would keep returning early after the object is active again. A cut run
    // gets neither its end step nor onEnd.
    running_ = false;
    undoReverse();
}

// ---- colour -----------------------------------------------------------------------------

engine::Graphic* ColorTween::target() const {
    if (auto* raw = GetComponent<engine::RawImage>())
        return raw;
    return GetComponent<engine::Image>();
}

void ColorTween::apply(engine::Color color, bool children) {
    if (engine::Graphic* graphic = target())
        graphic->color = color;
    if (!children)
        return;
    engine::Transform* own = transform();
    // Direct children only; deeper levels keep their colours.
    for (std::size_t i = 0; i < own->childCount(); ++i) {
        engine::GameObject* child = own->GetChild(i)->gameObject();
        if (auto* raw = child->GetComponent<engine::RawImage>())
            raw->color = color;
        if (auto* image = child->GetComponent<engine::Image>())
            image->color = color;
    }
}

void ColorTween::onTweenEnd() {
    // Applied before endReverse(), which may swap `to`: a reversed fade ending at alpha 0 would
    // otherwise jump back to the opaque end.
    apply(to, cascadeColor);
    endReverse();
}

void ColorTween::deactivateSelf() {
    // Puts the start colour back while hidden, so the next showing begins from it.
    resetToBegining();
    gameObject()->SetActive(false);
}

void TextColorTween::resetToBegining() {
    if (auto* text = GetComponent<engine::Text>())
        text->color = from;
}

void TextColorTween::toEndFrame() {
    if (auto* text = GetComponent<engine::Text>())
        text->color = to;
}

void TextColorTween::onTween() {
    if (auto* text = GetComponent<engine::Text>())
        text->color = from - deltaColor * eased(getProgress());
}

void TextColorTween::onTweenEnd() {
    toEndFrame();
    endReverse();
    // Still inside the run: play() called from this event does nothing, unlike from onEnd.
    if (endTweenEvent)
        endTweenEvent();
}

// ---- position -----------------------------------------------------------------------------

void MoveXTween::setX(float x) {
    engine::Vector3 p = transform()->localPosition();
    p.x = x;
    transform()->SetLocalPosition(p);
}

void MoveXTween::onTweenStart() {
    startX = transform()->localPosition().x;
    // From x 100 to 40 the distance is 60, so eased progress 0.5 gives 100 - 30 = 70.
    distanceX = startX - targetLocalX;
}

void MoveXTween::onTween() {
    setX(startX - distanceX * eased(getProgress()));
}

void MoveXTween::playReverse() {
    resetToBegining();
    restoreStartDelay();
}

void MoveXTween::resetToBegining() {
    setX(startX);
}

void MoveXTween::toEndFrame() {
    setX(targetLocalX);
}

void MoveYTween::setY(float y) {
    engine::Vector3 p = transform()->localPosition();
    p.y = y;
    transform()->SetLocalPosition(p);
}

// A reversed run keeps the startY that playReverse() stored, since undoReverse() will make it the
// target again.
void MoveYTween::onTweenStart() {
    if (!isSwaped)
        startY = transform()->localPosition().y;
    distanceY = startY - targetLocalY;
}

void MoveYTween::playReverse() {
    if (isSwaped)
        return;
    // With a start of 0, a target of 300 and the object at 300, the run goes from 300 to 0;
    // undoReverse() then swaps back to 0 and 300.
    float current = transform()->localPosition().y;
    targetLocalY = startY;
    startY = current;
    isSwaped = true;
    play();
}

void MoveYTween::onTweenEnd() {
    setY(targetLocalY);
    undoReverse();
}

void MoveYTween::undoReverse() {
    if (isSwaped) {
        std::swap(startY, targetLocalY);
        isSwaped = false;
    }
    restoreStartDelay();
}

// ---- scale and fill -------------------------------------------------------------------------

void ScaleTween::Start() {
    if (playOnStart)
        play();
}

void ScaleTween::playTween() {
    // play() alone would return while a run is under way.
    cutRun();
    play();
}

void ScaleTween::onTweenStart() {
    deltaScale = from - to;
    if (repositionAtStart) {
        transform()->SetLocalPosition(startPosition);
        // One shot: later runs leave the position alone unless the flag is set again.
        repositionAtStart = false;
    }
}

void ScaleTween::onTweenEnd() {
    Debug::Log("on tween end ");
    transform()->SetLocalScale(to);
    endReverse();
}

void ProgressTween::resetToBegining() {
    if (auto* image = GetComponent<engine::Image>())
        image->SetFillAmount(0);
    restoreStartDelay();
}

void ProgressTween::toEndFrame() {
    if (auto* image = GetComponent<engine::Image>())
        image->SetFillAmount(1);
}

void ProgressTween::onTween() {
    if (auto* image = GetComponent<engine::Image>())
        image->SetFillAmount(getProgress());
}

void ProgressTween::onTweenEnd() {
    toEndFrame();
    if (endTweenEvent)
        endTweenEvent();
}

// ---- spinner ----------------------------------------------------------------------------

void RotateTween::enableRotation(bool enable) {
    auto* image = GetComponent<engine::Image>();
    if (image)
        image->color = enable ? engine::Color::white() : engine::Color{1, 1, 1, 0};
    // The flag test keeps a repeated enable from starting a second loop, which would double the
    // speed.
    if (enable && !rotating_ && gameObject()->activeInHierarchy()) {
        rotating_ = true;
        StartCoroutine(rotate());
    }
    if (!enable)
        rotating_ = false;
}

engine::Routine RotateTween::rotate() {
    while (rotating_) {
        // The turn is per frame, not per second: at -6 degrees a full circle takes 60 frames.
        transform()->Rotate({0, 0, rotationSpeed});
        co_await engine::NextFrame{};
    }
}

} // namespace Morvane
