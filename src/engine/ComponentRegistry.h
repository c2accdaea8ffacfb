#pragma once
// Per-Driver index of the components of one type, for searches that run every frame or on every
// tap: walking every object with dynamic_cast costs far more than visiting the few members. A
// member type holds a ComponentRegistry<T>::Entry; Find() answers exactly as
// FindObjectsOfType<T>() does.
#include "engine/Component.h"
#include "engine/Driver.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace engine {

// What FindObjectsOfType finds: on an object active in the hierarchy, destruction not begun.
inline bool FoundBySearch(const Component* c) {
    const GameObject* go = c->gameObject();
    return go && go->activeInHierarchy() && !c->IsBeingDestroyed();
}

// FindObjectsOfType's order. Instance ids grow with creation, objects keep their creation order
// in the world, and a component is appended to its object right after it is constructed, so
// (object id, component id) orders as a walk over the objects and their components does. One
// not yet attached has no object and goes last.
inline bool InSearchOrder(const Component* a, const Component* b) {
    auto key = [](const Component* c) {
        const GameObject* go = c->gameObject();
        return std::pair{go ? go->GetInstanceID() : std::numeric_limits<std::uint64_t>::max(),
                         c->GetInstanceID()};
    };
    return key(a) < key(b);
}

template <class T> class ComponentRegistry {
public:
    // Membership for the life of a T: joins the current Driver's registry at construction and
    // leaves it at destruction (a Driver's services outlive its objects).
    class Entry {
    public:
        explicit Entry(T* owner) : owner_(owner) {
            if (Driver* d = Driver::Current()) {
                registry_ = &d->service<ComponentRegistry>();
                registry_->Add(owner_);
            }
        }
        ~Entry() {
            if (registry_)
                registry_->Remove(owner_);
        }
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

    private:
        T* owner_;
        ComponentRegistry* registry_ = nullptr;
    };

    // The current Driver's registry; null without a Driver or before the first member.
    static ComponentRegistry* Current() {
        Driver* d = Driver::Current();
        return d ? d->FindService<ComponentRegistry>() : nullptr;
    }

    // The current Driver's members on objects active in the hierarchy, except those being
    // destroyed: object creation order, then component order on the object.
    static std::vector<T*> Find() {
        std::vector<T*> out;
        if (ComponentRegistry* r = Current())
            r->ForEach([&out](T* c) {
                out.push_back(c);
                return true;
            });
        return out;
    }

    // Visits what Find() would return, in its order, until `f` returns false. `f` must not
    // create or destroy members; take Find()'s copy for that.
    template <class F> void ForEach(F&& f) {
        Sort();
        for (T* c : members_) {
            if (FoundBySearch(c) && !f(c))
                return;
        }
    }

    // Every member, found or not (construction order until the next search).
    const std::vector<T*>& members() const { return members_; }

private:
    void Add(T* c) {
        members_.push_back(c);
        sorted_ = false;
    }

    void Remove(T* c) {
        // Newest first: short-lived members sit at the end.
        auto it = std::find(members_.rbegin(), members_.rend(), c);
        if (it != members_.rend())
            members_.erase(std::next(it).base());
    }

    void Sort() {
        if (sorted_)
            return;
        std::stable_sort(members_.begin(), members_.end(), InSearchOrder);
        // One still being attached has no object yet; place it again next time.
        sorted_ = std::all_of(members_.begin(), members_.end(),
                              [](const T* c) { return c->gameObject() != nullptr; });
    }

    std::vector<T*> members_;
    bool sorted_ = true;
};

} // namespace engine
