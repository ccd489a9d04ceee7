/*
 * Stores key and value pairs in a vector, so that iteration follows insertion, and looks keys up
 * by walking it from the front. Each lookup takes time in proportion to the size, which suits
 * small maps. insert_or_assign searches before it appends, and that keeps the keys unique.
 */
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

namespace rillmint {

// A small map that keeps its keys in the order of first insertion. Assigning to a present key keeps
// its place; a key that was erased and is inserted again goes to the end.
template <typename Key, typename Value> class OrderedMap {
public:
    using Entry = std::pair<Key, Value>;
    using iterator = typename std::vector<Entry>::iterator;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    // Unlike in std::map, the key of an entry can be written through this iterator; changing it
    // could create a duplicate, so only the value should be touched.
    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    bool empty() const { return entries_.empty(); }
    int size() const { return static_cast<int>(entries_.size()); }
    void clear() { entries_.clear(); }

    // The pointer is good only until the next insertion or removal, as either may move the
    // entries.
    Value *find(const Key &key) {
        for (Entry &entry : entries_) {
            if (entry.first == key) {
                return &entry.second;
            }
        }
        return nullptr;
    }
    // Casting const away is sound here because the other overload only reads.
    const Value *find(const Key &key) const { return const_cast<OrderedMap *>(this)->find(key); }
    bool contains(const Key &key) const { return find(key) != nullptr; }

    Value &insert_or_assign(const Key &key, Value value) {
        if (Value *present = find(key)) {
            *present = std::move(value);
            return *present;
        }
        entries_.emplace_back(key, std::move(value));
        return entries_.back().second;
    }

    bool erase(const Key &key) {
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [&key](const Entry &entry) { return entry.first == key; });
        if (it == entries_.end()) {
            return false;
        }
        // Later entries shift down by one and keep their order, but iterators from this position
        // onwards become invalid.
        entries_.erase(it);
        return true;
    }

    // Returns copies, so a caller can walk them while erasing from the map.
    std::vector<Key> keys() const {
        std::vector<Key> result;
        result.reserve(entries_.size());
        for (const Entry &entry : entries_) {
            result.push_back(entry.first);
        }
        return result;
    }

private:
    std::vector<Entry> entries_;
};

} // namespace rillmint
