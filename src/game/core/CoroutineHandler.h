#pragma once
#include "engine/Engine.h"

// Hosts a step routine on an object of its own, so the routine outlives the component
// that started it. The host ends the routine and destroys its object as soon as the
// routine's latest wait is a one-frame wait (or it has not waited yet), so a hosted
// routine waits with time spans or end-of-frame waits while it works and yields one
// NextFrame as its last step. A scene load destroys the host with its scene.
class CoroutineHandler : public engine::Component {
public:
    // A new root object "CoroutineHandler" in the active scene hosting `coro`.
    static CoroutineHandler* Start_Coroutine(engine::Routine coro);

    // Starts `coro` on this host and watches it.
    void Coroutine(engine::Routine coro);
    // Ends the hosted routine and destroys the host's object.
    void Stop();

    engine::Coroutine enumerator;

protected:
    void Update() override;

private:
    bool watching_ = false;
};
