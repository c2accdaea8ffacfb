/*
 * Routes finger events to the furniture mover and the tap selector while enabled. The first finger
 * to go down outside the interface becomes the pressing finger, and only its updates drag until it
 * lifts. Taps reach the selector whichever finger made them. The four subscriptions are made
 * together, with the down hook standing for the whole set.
 */
#include "game/tower/edit/O_EditRoomTouch.h"

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "game/tower/S_ItemMoveController.h"

void O_EditRoomTouch::OnEnable() {
    engine::InputSystem* input = engine::Input::system();
    if (!input || downHook_)
        return;
    engine::Ref<O_EditRoomTouch> self = this;
    downHook_ = input->onFingerDown().Subscribe([self](const engine::Finger& finger) {
        O_EditRoomTouch* t = self.get();
        // With finger 0 held, finger 1 going down is ignored, and it does not take over when
        // finger 0 lifts, since only a down event claims the press.
        if (!t || finger.startedOverGui || t->pressingFinger_ >= 0)
            return;
        t->pressingFinger_ = finger.index;
        if (S_ItemMoveController* move = t->itemMove.get())
            move->CheckRightSelectedItem(finger);
    });
    updateHook_ = input->onFingerUpdate().Subscribe([self](const engine::Finger& finger) {
        O_EditRoomTouch* t = self.get();
        if (!t || finger.index != t->pressingFinger_)
            return;
        if (S_ItemMoveController* move = t->itemMove.get())
            move->MoveSelectedItem(finger);
    });
    upHook_ = input->onFingerUp().Subscribe([self](const engine::Finger& finger) {
        if (O_EditRoomTouch* t = self.get(); t && finger.index == t->pressingFinger_)
            t->pressingFinger_ = -1;
    });
    tapHook_ = input->onFingerTap().Subscribe([self](const engine::Finger& finger) {
        O_EditRoomTouch* t = self.get();
        if (!t || finger.startedOverGui)
            return;
        if (engine::TapSelector* select = t->touchSelect.get())
            select->Tap(finger);
    });
}

void O_EditRoomTouch::OnDisable() {
    if (engine::InputSystem* input = engine::Input::system()) {
        if (downHook_)
            input->onFingerDown().Unsubscribe(downHook_);
        if (updateHook_)
            input->onFingerUpdate().Unsubscribe(updateHook_);
        if (upHook_)
            input->onFingerUp().Unsubscribe(upHook_);
        if (tapHook_)
            input->onFingerTap().Unsubscribe(tapHook_);
    }
    downHook_ = updateHook_ = upHook_ = tapHook_ = 0;
    // The up event of a finger still held now would reach no handler, and its leftover index would
    // block later presses.
    pressingFinger_ = -1;
}
