#pragma once
// One node of a definition tree: a name, optionally a definition of its own, and child nodes
// in insertion order. The child index finds the first child of a name. Children and the
// definition are made in the node's own memory (the default heap when none is given). A node
// is one cache line: a look-up reads its name, its children and its definition there.
#include <bit>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include "contracts/definitions/exreader.h"
#include "datafiles/definitions/child_list.h"
#include "datafiles/definitions/define_arena.h"
#include "datafiles/definitions/define_path.h"
#include "datafiles/definitions/scramble.h"
#include "datafiles/definitions/scrambled_name_index.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace exfile {

// A hint to fetch the `lines` cache lines after the one an object starts in. What a node or
// definition owns (its definition, its children's list, a tree's root) is carved from the
// arena right after it on load, so a look-up asks for those lines together with the object
// instead of one after another. Only a hint: nothing is read, whatever lies there.
inline void AskForWhatFollows(const void* object, int lines)
{
  const char* at = static_cast<const char*>(object);
  for (int i = 1; i <= lines; ++i) __builtin_prefetch(at + 64 * i);
}

class CDefineData;
struct ScrambledNameTag;

class alignas(CDefineArena::kLine) CDefineDataTree : public IEXTreeReader {
public:
  // Inline in define_data.h.
  inline explicit CDefineDataTree(std::string_view plainName = {}, std::pmr::memory_resource* memory = nullptr);
  CDefineDataTree(ScrambledNameTag, std::string_view scrambledName, std::pmr::memory_resource* memory);
  virtual ~CDefineDataTree();
  CDefineDataTree(const CDefineDataTree&) = delete;
  CDefineDataTree& operator=(const CDefineDataTree&) = delete;

  // Paths are relative to this node; GetTree / GetTable / GetArray take one child name.
  BRENVIK_EX_TREE_READER_OVERRIDES

  std::string GetName() const;
  std::string_view ScrambledName() const { return m_name.View(); }
  std::pmr::memory_resource* Memory() const { return m_memory; }
  CDefineDataTree* Parent() const { return m_parent; }

  // Appends a child without testing for an existing one of the same name.
  CDefineDataTree* AddChild(std::string_view name);
  // The same with the name's HashPlain at hand, made through the arena when it is the node's
  // memory. Inline (in define_data.h) for the reader, which adds every node of a file.
  inline CDefineDataTree* AddChild(std::string_view name, size_t hash, CDefineArena& arena);
  void ReserveChildren(size_t count);
  // A child by its name; a name holding a double quote is unquoted first (UnquoteName) and,
  // when that names no child, taken as written.
  CDefineDataTree* FindChild(std::string_view name) const;
  CDefineDataTree* FindChild(const PathPart& part) const
  {
    return part.quoted ? FindQuotedChild(part.raw) : FindPlainChild(part.raw, part.hash);
  }
  bool HasChild(std::string_view name) const { return FindChild(name) != nullptr; }
  bool RemoveChild(std::string_view name);
  void ClearChildren();
  int ChildCount() const { return static_cast<int>(m_children.Size()); }
  CDefineDataTree* Child(int index) const;

  // Null when the node holds no definition.
  CDefineData* GetDefine() const { return m_define.get(); }
  CDefineData* GetOrCreateDefine();
  // Inline in define_data.h, where a definition is a complete type.
  inline CDefineData* GetOrCreateDefine(CDefineArena& arena);

  // Walks names downward; null for an empty list or a missing name.
  CDefineDataTree* FindNode(const std::vector<std::string>& names);
  // The same for the parts of a dotted path, walked in place.
  CDefineDataTree* FindPath(std::string_view path);
  CDefineData* FindDefineByPath(std::string_view path);
  void CollectNodeNames(std::vector<std::string>& out) const;
  void CollectDefineNames(std::vector<std::string>& out) const;

  bool Swap(CDefineDataTree* other);
  // Merges another tree into this one, moving its definitions and nodes; messages go to
  // errors. Nodes already moved when a later one fails stay moved.
  bool Merge(CDefineDataTree* other, std::string& errors);

private:
  using Index = CNameIndex<CDefineDataTree>;
  static constexpr size_t kIndexFrom = CChildList<CDefineDataTree, Index>::kIndexFrom;
  // Puts every child into the index. A list without one gets one when it is long or `make`
  // asks (the list must then have room for more than kIndexFrom children).
  void RebuildIndex(bool make = false);
  void DeleteChildren();
  CDefineDataTree* Adopt(OwnPtr<CDefineDataTree> child, size_t hash);
  template <class Same>
  CDefineDataTree* Find(size_t hash, const Same& same) const;
  CDefineDataTree* FindQuotedChild(std::string_view raw) const;
  // The index of the first child of the hash in a short list; the count when none.
  size_t FirstOfHash(size_t hash) const;
  // Inline for the walk of a dotted path: a short list is scanned in place, and only an
  // index or a name that shares its hash with another takes the call.
  CDefineDataTree* FindPlainChild(std::string_view name, size_t hash) const;
  CDefineDataTree* FindPlainChildCalled(std::string_view name, size_t hash) const;
  CDefineDataTree* NthChild(bool withDefine, int index) const;
  int CountChildren(bool withDefine) const;

  // What a look-up reads comes first: the name, the children and the definition.
  CArenaText m_name;  // scrambled
  // Owned: deleted with the node. A long list holds an index of scrambled name -> first
  // child, owned as well; an index, once made, holds every child.
  CChildList<CDefineDataTree, Index> m_children;
  OwnPtr<CDefineData> m_define;
  CDefineDataTree* m_parent = nullptr;
  std::pmr::memory_resource* m_memory;
};

inline size_t CDefineDataTree::FirstOfHash(size_t hash) const
{
  // Only short lists (kIndexFrom children at most) are scanned, by the low bytes of the hash.
  const uint32_t* hashes = m_children.Hashes();
  const uint32_t low = static_cast<uint32_t>(hash);
  const size_t count = m_children.Size();
  static_assert(kIndexFrom == 8);
  if (count == 0) return 0;
#if defined(__SSE2__)
  // Four hashes at a time, two compares at most: the block has room for the hashes read
  // (CChildList::Hashes), and the bits of the slots past the count are dropped.
  const __m128i want = _mm_set1_epi32(static_cast<int>(low));
  const auto matches = [&](size_t from) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hashes + from));
    return static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(four, want))));
  };
  uint32_t bits = matches(0);
  if (count > 4) bits |= matches(4) << 4;
  bits &= (1u << count) - 1;
  return bits ? static_cast<size_t>(std::countr_zero(bits)) : count;
#else
  // The last child of the hash wins the pass, the first one found is taken: no branch per
  // child, whose outcome no predictor could guess.
  size_t found = count;
  for (size_t i = count; i-- > 0;) found = hashes[i] == low ? i : found;
  return found;
#endif
}

inline CDefineDataTree* CDefineDataTree::FindPlainChild(std::string_view name, size_t hash) const
{
  const size_t count = m_children.Size();
  if (count > kIndexFrom) return FindPlainChildCalled(name, hash);
  const size_t found = FirstOfHash(hash);
  if (found == count) return nullptr;
  CDefineDataTree* child = m_children.At(found);
  AskForWhatFollows(child, 2);
  return SameName(child->m_name.View(), name) ? child : FindPlainChildCalled(name, hash);
}

}  // namespace exfile
