#pragma once
#include <type_traits>

#include "engine/Object.h"
#include "engine/Ref.h"

// A weak link to a scene object seen through one of its interfaces: it reads
// as null once the object is destroyed, like engine::Ref.
template <class I> class SceneLink {
public:
    SceneLink() = default;

    template <class T>
    requires std::is_base_of_v<I, T> && std::is_base_of_v<engine::Object, T>
    void Set(T* target) {
        owner_ = target;
        iface_ = target;
    }
    void Reset() {
        owner_.reset();
        iface_ = nullptr;
    }

    I* get() const { return owner_.get() ? iface_ : nullptr; }
    I* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    engine::Ref<engine::Object> owner_;
    I* iface_ = nullptr;
};
