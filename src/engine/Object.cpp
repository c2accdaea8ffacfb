/*
 * Gives each object its id and life block, and hands destruction requests to the current Driver's
 * world; with no current Driver they do nothing.
 */
#include "engine/Object.h"

#include "engine/Driver.h"
#include "engine/Routine.h"
#include "engine/World.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<std::uint64_t> g_nextId{0};
}

Object::Object() : life_(std::make_shared<LifeBlock>()), instanceId_(++g_nextId) {
    life_->object = this;
}

Object::~Object() {
    // Clearing the pointer here makes existing handles read null even when the destructor runs
    // directly.
    if (life_ && life_->object == this)
        life_->object = nullptr;
}

void Destroy(Object* obj, float delaySeconds) {
    if (!obj || !obj->IsAlive())
        return;
    if (Driver* d = Driver::Current())
        d->world().RequestDestroy(obj, SecondsToFlicks(delaySeconds));
}

void DestroyImmediate(Object* obj) {
    if (!obj || !obj->IsAlive())
        return;
    if (Driver* d = Driver::Current())
        d->world().DestroyNow(obj);
}

} // namespace engine
