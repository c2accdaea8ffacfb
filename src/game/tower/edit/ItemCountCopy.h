#pragma once
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

// The furniture list's own count per item id, in entry order. A dropped entry leaves its slot
// free; a new id takes the most recently freed slot, else goes last, so the cells keep their
// places while the player takes the last copy of an item and puts it back.
class ItemCountCopy {
public:
    // Drops everything, free slots too.
    void Clear() {
        slots_.clear();
        free_.clear();
    }
    // Adds `change` to the id's count, making the entry (at 0) when missing.
    void Add(int id, int change) {
        if (auto* slot = Find(id)) {
            slot->second += change;
            return;
        }
        if (!free_.empty()) {
            slots_[free_.back()] = std::make_pair(id, change);
            free_.pop_back();
            return;
        }
        slots_.emplace_back(std::make_pair(id, change));
    }
    // Subtracts one from a held id, dropping the entry at 0 or less; false for an id not held.
    bool TakeOne(int id) {
        for (std::size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i] && slots_[i]->first == id) {
                if (--slots_[i]->second <= 0) {
                    slots_[i].reset();
                    free_.push_back(i);
                }
                return true;
            }
        return false;
    }
    int Count(int id) const {
        for (const auto& slot : slots_)
            if (slot && slot->first == id)
                return slot->second;
        return 0;
    }
    bool Contains(int id) const {
        for (const auto& slot : slots_)
            if (slot && slot->first == id)
                return true;
        return false;
    }
    // The entries in their order.
    std::vector<std::pair<int, int>> Entries() const {
        std::vector<std::pair<int, int>> out;
        for (const auto& slot : slots_)
            if (slot)
                out.push_back(*slot);
        return out;
    }

private:
    std::pair<int, int>* Find(int id) {
        for (auto& slot : slots_)
            if (slot && slot->first == id)
                return &*slot;
        return nullptr;
    }
    std::vector<std::optional<std::pair<int, int>>> slots_;
    std::vector<std::size_t> free_; // freed slots, the most recent last
};
