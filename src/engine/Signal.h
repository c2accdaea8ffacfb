#pragma once
// A list of callbacks with subscribe/unsubscribe by id; safe to change while it fires
// (callbacks added during a fire wait for the next one, removed ones are skipped).
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

using SubscriptionId = std::uint64_t;

template <class... Args> class Signal {
public:
    using Callback = std::function<void(Args...)>;

    SubscriptionId Subscribe(Callback cb) {
        SubscriptionId id = ++lastId_;
        slots_.push_back({id, std::move(cb)});
        return id;
    }
    // False when the id is not (or no longer) subscribed.
    bool Unsubscribe(SubscriptionId id) {
        for (auto& s : slots_)
            if (s.id == id && s.cb) {
                s.cb = nullptr;
                dirty_ = true;
                if (firing_ == 0)
                    Compact();
                return true;
            }
        return false;
    }
    void Fire(Args... args) {
        ++firing_;
        const std::size_t n = slots_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (!slots_[i].cb)
                continue;
            Callback cb = slots_[i].cb; // the slot may be removed while it runs
            cb(args...);
        }
        if (--firing_ == 0 && dirty_)
            Compact();
    }
    std::size_t size() const {
        std::size_t n = 0;
        for (auto& s : slots_)
            n += s.cb ? 1 : 0;
        return n;
    }
    void Clear() {
        for (auto& s : slots_)
            s.cb = nullptr;
        dirty_ = true;
        if (firing_ == 0)
            Compact();
    }

private:
    struct Slot {
        SubscriptionId id;
        Callback cb;
    };
    void Compact() {
        std::erase_if(slots_, [](const Slot& s) { return !s.cb; });
        dirty_ = false;
    }
    std::vector<Slot> slots_;
    SubscriptionId lastId_ = 0;
    int firing_ = 0;
    bool dirty_ = false;
};

} // namespace engine
