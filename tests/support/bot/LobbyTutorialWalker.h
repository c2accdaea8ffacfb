#pragma once
// Walks the lobby tutorial as a new player does, through the hit test: once a step's panel
// shows, its guided control is tapped (the greeting's and the effect's buttons, the guided
// highlights, the buy button, the tutorial cell). A step that lets taps through gets the tap
// its hand points at (the set button, the room editor's done) or, with no hand, the confirm
// button of the pop-up it waits on (the building pop-up). A confirmation notice that a tap
// brings up is confirmed too.
//
//   LobbyTutorialWalker walker([&](auto done) { return world.StepUntil(done); });
//   ASSERT_TRUE(walker.WalkToEnd()) << walker.failure();
#include <functional>
#include <string>

class UI_TutorialCanvas;

namespace testsupport {

class LobbyTutorialWalker {
public:
    // Steps frames until the condition holds; false when it never did.
    using Stepper = std::function<bool(const std::function<bool()>&)>;

    explicit LobbyTutorialWalker(Stepper until) : until_(std::move(until)) {}

    // The lobby's tutorial while its object is active, or null.
    static UI_TutorialCanvas* Running();

    // Waits for the current step's panel, taps what it asks for and waits until the tutorial
    // moved on (or ended). False, with failure() saying why, when a step never showed or its
    // tap did not land.
    bool Step();
    // Steps until the tutorial object turns inactive (the end of a phase); `shown` hears each
    // step's index once its panel shows, before the tap.
    bool WalkToEnd(const std::function<void(int)>& shown = {});

    const std::string& failure() const { return failure_; }
    int taps() const { return taps_; }

private:
    bool Fail(std::string why);
    // Waits until that step's panel shows.
    bool WaitShown(UI_TutorialCanvas* tutorial, int step);

    Stepper until_;
    std::string failure_;
    int taps_ = 0;
};

} // namespace testsupport
