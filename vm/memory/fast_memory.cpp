#include "vm/memory/fast_memory.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace memory {

CFastMemory::CFastMemory(CFastMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

CFastMemory& CFastMemory::operator=(CFastMemory&& other) noexcept {
  if (this != &other) {
    std::free(data_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

CFastMemory::~CFastMemory() { std::free(data_); }

bool CFastMemory::Resize(size_t n) {
  if (n >= capacity_ && n > 0) {
    if (n > std::numeric_limits<size_t>::max() - capacity_) return false;
    const size_t capacity = capacity_ + n;
    void* block = std::realloc(data_, capacity);
    if (!block) return false;
    data_ = static_cast<uint8_t*>(block);
    capacity_ = capacity;
  }
  size_ = n;
  return true;
}

CFastIntVector::CFastIntVector(const CFastIntVector& other) {
  if (other.count_ > 0 && Reserve(other.count_)) {
    std::memcpy(data_, other.data_, other.count_ * sizeof(int32_t));
    count_ = other.count_;
  }
}

CFastIntVector::~CFastIntVector() { std::free(data_); }

bool CFastIntVector::Reserve(size_t capacity) {
  if (capacity > std::numeric_limits<size_t>::max() / sizeof(int32_t)) return false;
  void* block = std::realloc(data_, capacity * sizeof(int32_t));
  if (!block) return false;
  data_ = static_cast<int32_t*>(block);
  capacity_ = capacity;
  return true;
}

bool CFastIntVector::Resize(size_t n) {
  if (capacity_ < n) {
    if (n > std::numeric_limits<size_t>::max() - capacity_ || !Reserve(n + capacity_)) return false;
  }
  count_ = n;
  return true;
}

bool CFastIntVector::PushBack(int32_t v) {
  if (capacity_ < count_ + 1 && !Reserve(capacity_ + count_ + 1)) return false;
  data_[count_++] = v;
  return true;
}

}  // namespace memory
