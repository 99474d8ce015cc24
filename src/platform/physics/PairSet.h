#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// A set of collider pair keys by open addressing; 0 marks a free slot (serials start at 1). The
// table only grows, so steady steps allocate nothing.
class PairSet {
 public:
  bool Contains(uint64_t key) const;
  // False when the key was there already.
  bool Insert(uint64_t key);
  // Empties the set, keeping its room.
  void Clear();
  size_t size() const { return count_; }
  void swap(PairSet& other) noexcept;

  // The key of a pair, the lower serial first.
  static uint64_t Key(uint32_t a, uint32_t b) {
    return a < b ? (static_cast<uint64_t>(a) << 32) | b : (static_cast<uint64_t>(b) << 32) | a;
  }

 private:
  void Grow();

  std::vector<uint64_t> table_;
  size_t count_ = 0;
};

}  // namespace engine
