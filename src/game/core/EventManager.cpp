/*
 * Keeps one ordered list of listeners per event in a map and calls them synchronously in Walk.
 * Single additions and removals edit a list in place, while the bulk removals drop whole lists
 * from the map.
 */
#include "game/core/EventManager.h"

#include <algorithm>

namespace VarnelLibrary::EventSystem {

void EventManager::AddListener(const OnEvent& listener) {
    auto& list = listenerList[listener.Event()];
    if (!list)
        list = std::make_shared<ListenerList>();
    list->push_back(listener);
}

void EventManager::RemoveListener(const OnEvent& listener) {
    auto it = listenerList.find(listener.Event());
    if (it == listenerList.end())
        return;
    auto& list = *it->second;
    auto found = std::find(list.begin(), list.end(), listener);
    if (found != list.end())
        list.erase(found);
}

void EventManager::Walk(EVENT_TYPE eventType, engine::Object* sender, const void* param) {
    auto it = listenerList.find(eventType);
    if (it == listenerList.end())
        return;
    std::shared_ptr<ListenerList> list = it->second;
    for (std::size_t i = 0; i < list->size(); ++i) {
        // A copy, because the call may add or remove entries and move the list's storage.
        OnEvent entry = (*list)[i];
        // An entry whose owner is gone is skipped but stays in the list until it is removed.
        if (entry.IsPresent())
            entry(eventType, sender, param);
    }
}

void EventManager::RemoveEvent(EVENT_TYPE eventType) {
    // A listener added after this goes into a new list, which a walk already under way does not
    // see.
    listenerList.erase(eventType);
}

void EventManager::RemoveAllExceptEvent(EVENT_TYPE eventType) {
    for (auto it = listenerList.begin(); it != listenerList.end();) {
        if (it->first == eventType)
            ++it;
        else
            it = listenerList.erase(it);
    }
}

void EventManager::RemoveAllEvent() {
    listenerList.clear();
}

const EventManager::ListenerList* EventManager::GetListeners(EVENT_TYPE eventType) const {
    auto it = listenerList.find(eventType);
    return it == listenerList.end() ? nullptr : it->second.get();
}

} // namespace VarnelLibrary::EventSystem
