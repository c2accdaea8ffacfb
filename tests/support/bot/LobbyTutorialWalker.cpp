/*
 * Walks the running lobby tutorial step by step by polling: each wait is a condition handed to
 * until_, which steps frames until it holds. WalkToEnd calls Step for as long as Running finds an
 * active canvas. Step waits for the panel, taps the panel's own button or the one ThroughTarget
 * names, then waits for the tutorial index to change. Some conditions tap as well as test, so a
 * poll can act on the screen. Every failure goes through Fail, which keeps the reason for the
 * caller.
 */
#include "support/bot/LobbyTutorialWalker.h"

#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiActions.h"
#include "game/core/S_PopUpController.h"
#include "game/core/UI_PopUp.h"
#include "game/lobby/S_LobbyUIController.h"
#include "game/lobby/tutorial/UI_FollowTarget.h"
#include "game/lobby/tutorial/UI_TutorialCanvas.h"

namespace testsupport {
namespace {

engine::GameObject* PanelOf(UI_TutorialCanvas* tutorial, int step) {
    // With five panels, steps 0 to 4 give a panel, while -1 and 5 give null, which WaitShown
    // treats as not shown yet.
    if (!tutorial || step < 0 || step >= static_cast<int>(tutorial->tutorialPanels.size()))
        return nullptr;
    return tutorial->tutorialPanels[step].get();
}

// The first shown, usable button under `root`.
engine::Button* ButtonUnder(engine::GameObject* root) {
    if (!root)
        return nullptr;
    for (engine::Button* b : root->GetComponentsInChildren<engine::Button>(false))
        if (b->isActiveAndEnabled() && b->interactable())
            return b;
    return nullptr;
}

// Taps the centre of `button` through the hit test; true when the tap reached it.
bool TapThrough(engine::Button* button) {
    auto* rect = button ? button->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect)
        return false;
    const engine::Vector2 at = engine::ui::CenterOf(rect);
    // Whatever the hit test finds at the centre must belong to the button. A cover or another
    // control there makes this false and no tap goes out, so the caller's next poll can try again.
    engine::GameObject* hit = engine::ui::HitAt(at);
    if (!hit || !hit->transform()->IsChildOf(button->transform()))
        return false;
    return engine::ui::TapAt(at);
}

// The usable button of that name under `root`.
engine::Button* NamedButton(engine::GameObject* root, const char* name) {
    for (engine::Button* b : root->GetComponentsInChildren<engine::Button>(false))
        if (b->gameObject()->name() == name && b->interactable())
            return b;
    return nullptr;
}

UI_PopUp* OpenPopUp(const char* id) {
    S_PopUpController* popUps = S_PopUpController::Instance();
    return popUps && popUps->IsNowOpen(id) ? popUps->Find(id) : nullptr;
}

// The button a step that lets taps through waits for: the one its hand follows, or the
// confirm button of the building pop-up.
engine::Button* ThroughTarget(engine::GameObject* panel) {
    for (auto* hand : panel->GetComponentsInChildren<UI_TutorialHandFollowTransform>(false))
        if (engine::Transform* target = hand->targetTrans.get())
            if (auto* b = target->gameObject()->GetComponent<engine::Button>())
                return b;
    // Reached only when no hand under the panel follows an object that carries a button.
    UI_PopUp* building = OpenPopUp("CreateRoom");
    return building ? NamedButton(building->gameObject(), "ConfirmButton") : nullptr;
}

} // namespace

UI_TutorialCanvas* LobbyTutorialWalker::Running() {
    S_LobbyUIController* lobby = S_LobbyUIController::Instance();
    engine::GameObject* go = lobby ? lobby->tutorialCanvas.get() : nullptr;
    return go && go->activeInHierarchy() ? go->GetComponent<UI_TutorialCanvas>() : nullptr;
}

bool LobbyTutorialWalker::Fail(std::string why) {
    failure_ = std::move(why);
    return false;
}

bool LobbyTutorialWalker::WaitShown(UI_TutorialCanvas* tutorial, int step) {
    // The canvas is read through the Ref again on every poll, and PanelOf turns a null one into
    // "not shown yet".
    engine::Ref<UI_TutorialCanvas> ref = tutorial;
    if (until_([&] {
            engine::GameObject* panel = PanelOf(ref.get(), step);
            return panel && panel->activeInHierarchy();
        }))
        return true;
    return Fail("step " + std::to_string(step) + ": its panel never showed");
}

bool LobbyTutorialWalker::Step() {
    UI_TutorialCanvas* tutorial = Running();
    if (!tutorial)
        return Fail("no tutorial runs");
    const int step = tutorial->nowTutorialIndex;
    const std::string at = "step " + std::to_string(step) + ": ";
    engine::Ref<UI_TutorialCanvas> ref = tutorial;
    if (!WaitShown(tutorial, step))
        return false;
    engine::GameObject* panel = PanelOf(tutorial, step);
    // A through step's control may still be on its way (a sliding button, a pop-up opening).
    engine::Button* target = nullptr;
    // The condition itself does the tapping and holds at the first tap that lands, so a landed tap
    // is not sent twice. The target lives outside the lambda because the failure text needs it:
    // null means nothing was found, otherwise the last tap missed.
    const bool tapped = until_([&] {
        target = ButtonUnder(panel);
        if (!target)
            target = ThroughTarget(panel);
        return target && TapThrough(target);
    });
    if (!tapped)
        return Fail(at + (target ? "the tap on \"" + target->gameObject()->name() + "\" missed"
                                 : std::string("nothing to tap")));
    // Counts only guided taps; confirming a notice below does not add to it.
    ++taps_;
    // A step is over when the tutorial is gone, another canvas runs, or the index differs at all.
    // From step 3, for example, both 4 and 0 count as moved on.
    auto movedOn = [&] {
        UI_TutorialCanvas* t = Running();
        if (!t || t != ref.get() || t->nowTutorialIndex != step)
            return true;
        // A purchase asks first.
        if (UI_PopUp* notice = OpenPopUp("ButtonNotice"))
            if (engine::Button* confirm = NamedButton(notice->gameObject(), "ConfirmButton"))
                TapThrough(confirm);
        // Confirming the notice is not progress in itself. A later poll sees whether the index
        // changed, and taps the confirm button again if the notice is still open.
        return false;
    };
    if (!until_(movedOn))
        return Fail(at + "the tap on \"" + target->gameObject()->name() +
                    "\" did not move the tutorial on");
    return true;
}

bool LobbyTutorialWalker::WalkToEnd(const std::function<void(int)>& shown) {
    // Without this wait the loop below would find no tutorial and report a finished walk that
    // never began.
    if (!until_([] { return Running() != nullptr; }))
        return Fail("the tutorial never started");
    while (UI_TutorialCanvas* tutorial = Running()) {
        if (shown) {
            const int step = tutorial->nowTutorialIndex;
            if (!WaitShown(tutorial, step))
                return false;
            shown(step);
        }
        if (!Step())
            return false;
    }
    return true;
}

} // namespace testsupport
