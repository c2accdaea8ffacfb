#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "game/core/board/Cell.h"

enum class CellMapError {
    None,
    Occupied,   // adding under a cell that already holds an entry
    Empty,      // reading or moving from a cell that holds none
    OutOfBoard, // a cell outside width x height
};

const char* CellMapErrorText(CellMapError error);

// Map from the cells of a width x height board to values. Lookups go through a
// dense index, so every operation is O(1). The walk order is slot order: a new
// entry takes the slot freed last (or a new slot at the end), so the order of a
// walk depends on the history of adds and removes exactly as in a classic
// slot-and-free-list hash map. Code that walks "the cell map in its order"
// (shuffles, saves) relies on this being deterministic.
template <class T> class CellMap {
public:
    struct Entry {
        Cell cell;
        T value{};
    };

    CellMap() = default;
    CellMap(int width, int height) { Reset(width, height); }

    // Empties the map and sets its bounds; negative sizes count as 0.
    void Reset(int width, int height) {
        width_ = width > 0 ? width : 0;
        height_ = height > 0 ? height : 0;
        index_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), -1);
        slots_.clear();
        used_.clear();
        free_.clear();
        size_ = 0;
    }

    // Empties the map, keeping its bounds.
    void Clear() { Reset(width_, height_); }

    int Width() const { return width_; }
    int Height() const { return height_; }
    std::size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }

    bool InBounds(Cell c) const { return c.x >= 0 && c.y >= 0 && c.x < width_ && c.y < height_; }

    bool Contains(Cell c) const { return SlotOf(c) >= 0; }

    const T* Find(Cell c) const {
        const int s = SlotOf(c);
        return s >= 0 ? &slots_[static_cast<std::size_t>(s)].value : nullptr;
    }
    T* Find(Cell c) {
        const int s = SlotOf(c);
        return s >= 0 ? &slots_[static_cast<std::size_t>(s)].value : nullptr;
    }

    CellMapError Add(Cell c, T value) {
        if (!InBounds(c))
            return CellMapError::OutOfBoard;
        int& idx = index_[Flat(c)];
        if (idx >= 0)
            return CellMapError::Occupied;
        int slot;
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
            slots_[static_cast<std::size_t>(slot)] = Entry{c, std::move(value)};
            used_[static_cast<std::size_t>(slot)] = 1;
        } else {
            slot = static_cast<int>(slots_.size());
            slots_.push_back(Entry{c, std::move(value)});
            used_.push_back(1);
        }
        idx = slot;
        ++size_;
        return CellMapError::None;
    }

    bool Remove(Cell c) {
        if (!InBounds(c))
            return false;
        int& idx = index_[Flat(c)];
        if (idx < 0)
            return false;
        used_[static_cast<std::size_t>(idx)] = 0;
        slots_[static_cast<std::size_t>(idx)].value = T{};
        free_.push_back(idx);
        idx = -1;
        --size_;
        return true;
    }

    // Calls f(cell, value) for every entry in walk order. f must not add or remove.
    template <class F> void ForEach(F&& f) const {
        for (std::size_t s = 0; s < slots_.size(); ++s)
            if (used_[s])
                f(slots_[s].cell, slots_[s].value);
    }

    // The entries in walk order.
    std::vector<Entry> Entries() const {
        std::vector<Entry> out;
        out.reserve(size_);
        ForEach([&](Cell c, const T& v) { out.push_back(Entry{c, v}); });
        return out;
    }

private:
    std::size_t Flat(Cell c) const {
        return static_cast<std::size_t>(c.y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(c.x);
    }
    int SlotOf(Cell c) const { return InBounds(c) ? index_[Flat(c)] : -1; }

    int width_ = 0;
    int height_ = 0;
    std::vector<int> index_;   // cell -> slot, -1 when empty
    std::vector<Entry> slots_; // in walk order
    std::vector<std::uint8_t> used_;
    std::vector<int> free_; // freed slots, reused last-freed first
    std::size_t size_ = 0;
};
