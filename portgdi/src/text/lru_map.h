// A map that remembers the order of use: find() and put() make an entry the
// most recently used, and evictOldest() drops the least recently used, so a
// bounded cache keeps what is drawn again and lets go of what is not.
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace portgdi {

template <class Key, class Value, class Hash = std::hash<Key>>
class LruMap {
 public:
  // The value of key, now the most recently used; null when absent. Valid
  // until the entry is evicted or replaced.
  Value* find(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return &it->second->second;
  }
  // Puts a value as the most recently used, replacing one kept for key.
  Value& put(const Key& key, Value value) {
    auto it = index_.find(key);
    if (it != index_.end()) {
      it->second->second = std::move(value);
      order_.splice(order_.begin(), order_, it->second);
      return it->second->second;
    }
    order_.emplace_front(key, std::move(value));
    index_.emplace(key, order_.begin());
    return order_.front().second;
  }
  // Drops the least recently used entry, moving its value to *out when out
  // is given; false when the map is empty.
  bool evictOldest(Value* out = nullptr) {
    if (order_.empty()) return false;
    if (out) *out = std::move(order_.back().second);
    index_.erase(order_.back().first);
    order_.pop_back();
    return true;
  }
  size_t size() const { return index_.size(); }
  bool empty() const { return index_.empty(); }
  void clear() {
    index_.clear();
    order_.clear();
  }

 private:
  using Order = std::list<std::pair<Key, Value>>;
  Order order_;  // most recently used first
  std::unordered_map<Key, typename Order::iterator, Hash> index_;
};

}  // namespace portgdi
