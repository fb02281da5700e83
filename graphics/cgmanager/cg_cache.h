#pragma once
// Decoded pictures by exact name (case-sensitive), most recently used first, kept within a
// byte budget. A picture's size is (|pitch| + |alpha pitch|) x height. The newest picture
// stays even when it alone is over the budget. Each entry holds one reference; callers
// keep their own, so evicting never frees a picture in use.
#include <cstdint>
#include <list>
#include <string>

#include "contracts/graphics/surface.h"
#include "foundation/common/interface.h"

namespace cgmanager {

class CCGCache {
public:
  explicit CCGCache(int64_t budget) : m_budget(budget) {}

  // The cached picture with a reference added for the caller, moved to the front; null
  // when the name is not cached.
  ISurface* Get(const std::string& name);
  // False (nothing taken) when the name is already cached; else takes a reference of its
  // own and evicts the least recently used entries while over budget.
  bool Add(const std::string& name, ISurface* surface);

  static int64_t SizeOf(ISurface& surface);
  int64_t TotalSize() const { return m_total; }
  size_t Count() const { return m_entries.size(); }
  bool Contains(const std::string& name) const;

private:
  struct Entry {
    std::string name;
    common::CRef<ISurface> surface;
    int64_t size;
  };

  std::list<Entry> m_entries;
  int64_t m_total = 0;
  int64_t m_budget;
};

}  // namespace cgmanager
