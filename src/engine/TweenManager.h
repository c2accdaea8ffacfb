#pragma once
// The Driver's tween list, advanced after LateUpdate.
#include "engine/Tween.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Driver;
struct LifeBlock;

struct TweenCore {
    enum class Kind { Tween, Sequence, Callback };
    Kind kind = Kind::Tween;

    // value plumbing, set by the factory: capture start, apply eased progress 0..1 (may be
    // outside for overshooting eases), apply the exact end of a loop (`forward` false at a
    // yoyo's way back), and add one loop's change (Incremental)
    std::function<void()> captureStart;
    std::function<void(float eased, float linear)> apply;
    std::function<void(bool atEnd)> applyEnd;
    std::function<void()> incrementLoop;
    bool relative = false;
    bool easeApplies = true; // punch/shake/jump bake their own shape

    std::shared_ptr<LifeBlock> target; // null: no target
    bool hasTarget = false;

    Ease ease = Ease::OutQuad;
    float overshoot = EaseCurve::kDefaultOvershoot;
    float period = 0.0f;
    std::function<float(float)> customEase;

    std::int64_t durationFlicks = 0;
    std::int64_t delayFlicks = 0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;

    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    // play state
    std::int64_t elapsed = 0; // in the current loop
    std::int64_t delayElapsed = 0;
    int completedLoops = 0;
    bool started = false;
    bool active = true;
    bool paused = false;
    bool nested = false; // driven by a sequence
    bool nestedCompleted = false;
    std::int64_t createdFrame = 0;

    // sequence
    struct Item {
        std::int64_t at;
        std::shared_ptr<TweenCore> tween; // or a callback
        std::function<void()> callback;
        std::int64_t lastPos = -1; // last position the tween was put at (its own timeline)
    };
    std::vector<Item> items;
    std::int64_t lastItemStart = 0;
    std::int64_t seqEnd = 0;       // end of the appended items and intervals
    std::int64_t seqPosition = -1; // last position this loop, for callbacks (-1: loop start)

    std::int64_t ItemLength() const; // a nested tween's whole length (delay + loops)
};

class TweenManager {
public:
    explicit TweenManager(Driver& driver);
    ~TweenManager();

    void Add(std::shared_ptr<TweenCore> t);
    void Update(); // tween phase
    int Kill(const LifeBlock* target, bool complete);
    int KillAll(bool complete);
    bool IsTweening(const LifeBlock* target) const;
    int activeCount() const;

    // Ends a tween (complete: jump to end, run OnComplete) and runs OnKill.
    static void Finish(TweenCore& t, bool complete);
    // Advances a tween by `delta` flicks; returns false once it has ended.
    static bool Advance(TweenCore& t, std::int64_t delta);
    // Positions a nested tween at time `pos` of its own timeline (sequences).
    static void Seek(TweenCore& t, std::int64_t pos);
    static void SeekSequence(TweenCore& seq, std::int64_t pos, bool forward);
    static void Start(TweenCore& t);

private:
    Driver& driver_;
    std::vector<std::shared_ptr<TweenCore>> tweens_;
    bool updating_ = false;
};

} // namespace engine
