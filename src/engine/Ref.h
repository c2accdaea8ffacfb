#pragma once
// Weak handle to a GameObject or a Component. Reads as null once the target is destroyed.
#include "engine/Object.h"

#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : block_(p ? static_cast<const Object*>(p)->lifeBlock() : nullptr) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : block_(other.block()) {}

    T* get() const { return block_ && block_->object ? static_cast<T*>(block_->object) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { block_.reset(); }

    // Checked down/side cast; null when the target is not a U (or is gone).
    template <class U> Ref<U> As() const { return Ref<U>(dynamic_cast<U*>(get())); }

    const std::shared_ptr<LifeBlock>& block() const { return block_; }

    // Two handles are equal when they name the same live object; destroyed reads as null.
    template <class U> bool operator==(const Ref<U>& o) const {
        return static_cast<const Object*>(get()) == static_cast<const Object*>(o.get());
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }

private:
    std::shared_ptr<LifeBlock> block_;
};

} // namespace engine
