#pragma once
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

// A lookup table that enumerates its entries in the order they were added. The
// static tables are read both ways: by id, and in sheet order (the shop, the quest
// reward draw and the achievement list walk them in that order).
template <class Key, class Value> class OrderedTable {
public:
    using Entry = std::pair<Key, Value>;

    // Adds the entry unless the key is present already (the first one wins).
    // Returns whether it was added.
    bool TryAdd(const Key& key, Value value) {
        if (index_.count(key) > 0)
            return false;
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, std::move(value));
        return true;
    }

    bool Contains(const Key& key) const { return index_.count(key) > 0; }

    // Null when the key is absent. Valid until the next TryAdd or Clear.
    Value* Find(const Key& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    const Value* Find(const Key& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void Clear() {
        entries_.clear();
        index_.clear();
    }

    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
    std::unordered_map<Key, std::size_t> index_;
};
