#include "vm/memory/int_stack.h"

#include "vm/memory/memory_file.h"

namespace korv43vm {

bool CIntStack::Set(int i, int32_t v) {
  if (i < 0 || i >= count_) return false;
  cells_[i] = v;
  return true;
}

bool CIntStack::Save(CWriteFile& file) const {
  if (!file.WriteInt(count_)) return false;
  for (int i = 0; i < count_; ++i)
    if (!file.WriteInt(cells_[i])) return false;
  return true;
}

bool CIntStack::Restore(CReadFile& file) {
  const size_t start = file.Position();
  int32_t count = 0;
  if (!file.ReadInt(&count)) return false;
  if (count < 0 || count > kCapacity) {
    file.Seek(start);
    return false;
  }
  int32_t cells[kCapacity];
  if (!file.Read(cells, static_cast<size_t>(count) * 4)) {
    file.Seek(start);
    return false;
  }
  for (int i = 0; i < count; ++i) cells_[i] = cells[i];
  count_ = count;
  return true;
}

CValueStack::CValueStack() { cells_.Resize(kInitialCells); }

bool CValueStack::PushGrowing(int32_t v) {
  if (top_ + 1 >= cells_.Count()) {
    const size_t grown = cells_.Count() > 0 ? cells_.Count() * 2 : kInitialCells;
    if (!cells_.Resize(grown)) return false;
  }
  cells_[top_++] = v;
  return true;
}

bool CValueStack::PushArray(const int32_t* values, size_t n) {
  const size_t before = top_;
  for (size_t i = n; i-- > 0;) {
    if (!Push(values[i])) {
      top_ = before;
      return false;
    }
  }
  return true;
}

bool CValueStack::Dup2() {
  if (top_ < 2) return false;
  const int32_t a = cells_[top_ - 2];
  const int32_t b = cells_[top_ - 1];
  return Push(a) && Push(b);
}

void CValueStack::Save(std::vector<int32_t>& out) const {
  out.assign(cells_.Data(), cells_.Data() + top_);
}

bool CValueStack::Restore(const std::vector<int32_t>& cells) {
  top_ = 0;
  for (int32_t v : cells)
    if (!Push(v)) return false;
  return true;
}

}  // namespace korv43vm
