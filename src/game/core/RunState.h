#pragma once
// State that lives as long as the run: held by the current engine Driver as a service, so a
// second Driver (a second test world in one process) starts with its own and everything goes
// with the Driver that made it. Use it where a process static would otherwise keep a reader,
// a record or a registered instance.
//
//   struct NameSaverSlot { UI_PopUp_SetName::NameSaver saver; };
//   if (NameSaverSlot* slot = RunState<NameSaverSlot>()) slot->saver = std::move(saver);
//
// RunState is null only while no Driver exists; a first use makes the state (default
// constructed). FindRunState only looks: null too while nothing has made the state yet.
#include "engine/Driver.h"

template <class T> T* RunState() {
    engine::Driver* driver = engine::Driver::Current();
    return driver ? &driver->service<T>() : nullptr;
}

template <class T> T* FindRunState() {
    const engine::Driver* driver = engine::Driver::Current();
    return driver ? driver->FindService<T>() : nullptr;
}
