#include "platform/physics/PairSet.h"

#include <algorithm>

namespace engine {

namespace {

uint64_t Mix(uint64_t k) {
  k ^= k >> 33;
  k *= 0xff51afd7ed558ccdULL;
  k ^= k >> 33;
  return k;
}

}  // namespace

bool PairSet::Contains(uint64_t key) const {
  if (table_.empty()) return false;
  const size_t mask = table_.size() - 1;
  for (size_t i = Mix(key) & mask;; i = (i + 1) & mask) {
    if (table_[i] == key) return true;
    if (table_[i] == 0) return false;
  }
}

bool PairSet::Insert(uint64_t key) {
  if ((count_ + 1) * 2 > table_.size()) Grow();
  const size_t mask = table_.size() - 1;
  for (size_t i = Mix(key) & mask;; i = (i + 1) & mask) {
    if (table_[i] == key) return false;
    if (table_[i] == 0) {
      table_[i] = key;
      ++count_;
      return true;
    }
  }
}

void PairSet::Grow() {
  std::vector<uint64_t> old(std::max<size_t>(64, table_.size() * 2), 0);
  old.swap(table_);
  count_ = 0;
  for (uint64_t k : old) {
    if (k) Insert(k);
  }
}

void PairSet::Clear() {
  std::fill(table_.begin(), table_.end(), 0);
  count_ = 0;
}

void PairSet::swap(PairSet& other) noexcept {
  table_.swap(other.table_);
  std::swap(count_, other.count_);
}

}  // namespace engine
