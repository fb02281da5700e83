#pragma once
// One typed definition (int, float, string, table, array or tree) and the set of top-level
// definitions of one reader. Everything is stored scrambled (scramble.h); the accessors give
// plain values.
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/definitions/define_arena.h"
#include "datafiles/definitions/define_path.h"
#include "datafiles/definitions/define_table.h"
#include "datafiles/definitions/define_tree.h"
#include "datafiles/definitions/scramble.h"
#include "datafiles/definitions/scrambled_name_index.h"

namespace exfile {

enum DefineType {
  kTypeNone = 0,
  kTypeInt = 1,
  kTypeFloat = 2,
  kTypeString = 3,
  kTypeTable = 4,
  kTypeArray = 5,
  kTypeTree = 6,
  kTypeInnerNode = 7,  // answered by tree lookups only
};

// Only the value that matches the type is meaningful. The builder sets the type itself.
// Its texts, tables, arrays and tree live in the memory it was made in (the default heap
// when none is given).
// Tag for making a definition of a name already scrambled.
struct ScrambledNameTag {};
inline constexpr ScrambledNameTag kScrambledName{};

class CDefineData {
public:
  inline explicit CDefineData(std::string_view plainName = {}, std::pmr::memory_resource* memory = nullptr);
  CDefineData(ScrambledNameTag, std::string_view scrambledName, std::pmr::memory_resource* memory)
      : m_int(ScrambleInt(0)), m_float(ScrambleFloat(0.0f)), m_memory(OrDefault(memory))
  {
    // Table cells and array elements have no name.
    if (!scrambledName.empty()) m_name.Init(scrambledName, m_memory);
  }
  // Not virtual: nothing derives from it, and a table cell is one of these.
  ~CDefineData();
  CDefineData(const CDefineData&) = delete;
  CDefineData& operator=(const CDefineData&) = delete;

  std::string GetName() const;
  std::string_view ScrambledName() const { return m_name.View(); }
  std::pmr::memory_resource* Memory() const { return m_memory; }

  int GetType() const { return m_type; }
  void SetType(int type) { m_type = static_cast<uint8_t>(type); }
  bool GetAttribute() const { return m_attribute; }
  void SetAttribute(bool on) { m_attribute = on; }

  void SetInt(int32_t value) { m_int = ScrambleInt(value); }
  void SetFloat(float value) { m_float = ScrambleFloat(value); }
  // Stores the text; the type is not touched.
  void SetString(std::string_view text);
  // The same, taking the given buffer.
  void TakeString(std::string&& text);
  // Stores a text already scrambled by pointing at it: its bytes must be ones this
  // definition's memory keeps (CDefineArena::Keep).
  void BorrowScrambledString(std::string_view scrambled) { m_string.Borrow(scrambled, m_memory); }

  // Type 1 the value, type 2 the float truncated toward zero, else the default.
  int32_t GetInt(int32_t defaultValue) const;
  // Type 2 the value, type 1 converted, else the default.
  float GetFloat(float defaultValue) const;
  // Type 3 the text, else the default: numbers are never turned into text.
  std::string GetString(std::string_view defaultValue) const;
  // The text as stored, for keys kept scrambled; empty unless of type 3.
  std::string_view ScrambledString() const { return m_type == kTypeString ? m_string.View() : std::string_view(); }

  // Made on first use: most definitions are neither tables nor arrays.
  CDefineDataTable& Table();
  CDefineDataArray& Array();
  // Null until first created; a definition of type 6 always has it. Nodes a reader left as
  // bytes (DeferTreeNodes) are made first.
  [[gnu::always_inline]] CDefineDataTree* GetTree() const
  {
    if (m_treePending.Pending()) BuildPendingTree();
    return m_tree.get();
  }
  CDefineDataTree* GetOrCreateTree();

  // Makes the nodes below the tree's root from stored bytes, into the root and the arena.
  using TreeBuilder = void (*)(CDefineDataTree& root, std::span<uint8_t> bytes, int32_t children, CDefineArena& arena);
  // Leaves the root's `children` child nodes as bytes for `build` to make on first use (under
  // the arena's BuildLock): the caller has checked that they read. The tree must exist, and
  // the arena must be this definition's memory and keep the bytes.
  void DeferTreeNodes(std::span<uint8_t> bytes, int32_t children, TreeBuilder build, CDefineArena& arena);

  // Exchanges everything but the names.
  bool Swap(CDefineData* other);

private:
  // What a look-up by name reads comes first: the name, the type, the values and the tree;
  // a definition is one cache line.
  CArenaText m_name;           // scrambled
  uint8_t m_type = kTypeNone;  // a DefineType
  bool m_attribute = false;
  // While the tree's nodes wait in m_parts->tree.
  mutable CFirstUse m_treePending;
  int32_t m_int;                   // scrambled
  float m_float;                   // scrambled
  CArenaTextOf<8> m_string;        // scrambled
  OwnPtr<CDefineDataTree> m_tree;  // made on first use
  std::pmr::memory_resource* m_memory;
  // Table and array, made together on first use: most definitions have neither.
  struct Parts {
    explicit Parts(std::pmr::memory_resource* memory) : memory(memory) {}
    std::pmr::memory_resource* Memory() const { return memory; }
    std::pmr::memory_resource* memory;
    OwnPtr<CDefineDataTable> table;
    OwnPtr<CDefineDataArray> array;
    // The nodes below the root, made in the definition's memory, which is an arena then.
    struct PendingTree {
      std::span<uint8_t> bytes;
      int32_t children = 0;
      TreeBuilder build = nullptr;
    } tree;
  };
  Parts& GetParts();
  void BuildPendingTree() const;
  OwnPtr<Parts> m_parts;
};

// The top-level definitions of one reader, keyed by scrambled name, all made in the
// factory's own arena; Clear gives the arena back in one go.
class CDefineDataFactory {
public:
  CDefineDataFactory();
  virtual ~CDefineDataFactory();
  CDefineDataFactory(const CDefineDataFactory&) = delete;
  CDefineDataFactory& operator=(const CDefineDataFactory&) = delete;

  CDefineData* GetOrCreate(std::string_view name);
  // A new top-level definition of a plain name (no '.' or '"'); null when one of that name
  // exists. One look-up where Exists and GetOrCreate make two.
  CDefineData* AddNew(std::string_view plainName) { return AddNew(plainName, HashPlain(plainName)); }
  // The same with the name's hash (HashPlain) already at hand.
  CDefineData* AddNew(std::string_view plainName, size_t hash);
  // Starts fetching the index slot of a name's hash that AddNew is about to take.
  void PrefetchSlot(size_t hash) const { m_index.Prefetch(hash); }
  // The arena everything of this factory is made in, for a reader that makes objects in bulk.
  CDefineArena& Arena() const { return m_arena.Arena(); }
  // Bytes kept for as long as anything made by this factory lives, for texts to point into.
  // Not zeroed.
  uint8_t* KeepBytes(size_t count) { return static_cast<uint8_t*>(m_arena.Arena().Keep(count)); }
  // Room for this many top-level definitions.
  void Reserve(size_t count)
  {
    m_defines.reserve(count);
    m_index.Reserve(count);
  }
  bool Remove(std::string_view name);
  void Clear();
  // A name with '.' is taken as a path into a tree; null when absent.
  CDefineData* FindDefine(std::string_view name);
  // The node at a dotted path whose first part names a tree; null otherwise.
  CDefineDataTree* FindTree(std::string_view path);
  bool Exists(std::string_view name);

  void GetNames(std::vector<std::string>& out) const;
  int Count() const { return static_cast<int>(m_defines.size()); }
  int GetTreeCount() const;
  bool GetTreeName(int index, std::string& out) const;
  bool GetValueName(int index, std::string& out) const;

private:
  CDefineData* FindTopLevel(const PathPart& name) const
  {
    if (name.quoted) return FindQuotedTopLevel(name.raw);
    const std::string_view plain = name.raw;
    return m_index.FindBy(name.hash, [plain](std::string_view stored) { return SameName(stored, plain); });
  }
  // The same for the first part of a path into a tree: the lines after a definition of the
  // hash (where its tree's root and the root's children lie) are asked for with the
  // definition itself, not once its name has been compared.
  CDefineData* FindTopLevelTree(const PathPart& name) const
  {
    if (name.quoted) return FindQuotedTopLevel(name.raw);
    const std::string_view plain = name.raw;
    return m_index.FindItemBy(name.hash, [plain](const CDefineData* define) {
      AskForWhatFollows(define, 4);
      return SameName(define->ScrambledName(), plain);
    });
  }
  CDefineData* FindQuotedTopLevel(std::string_view raw) const;
  CDefineData* FindDefineWalked(std::string_view name);
  // The tree of the top-level definition a path's first part names; null when none.
  CDefineDataTree* TreeOf(const PathPart& part) const;
  // Keeps the definition unless one of its name is there; null then.
  CDefineData* Add(OwnPtr<CDefineData> define);
  CDefineData* Add(OwnPtr<CDefineData> define, size_t hash);
  const CDefineData* NthDefine(bool trees, int index) const;
  const std::vector<const CDefineData*>& Listing() const;

  CArenaHolder m_arena;
  std::pmr::vector<OwnPtr<CDefineData>> m_defines{m_arena.Get()};
  // Keyed by each definition's own scrambled name, which never changes.
  CNameIndex<CDefineData> m_index{m_arena.Get()};
  // Listings go in the order of the scrambled names; sorted again after a change.
  mutable std::vector<const CDefineData*> m_listing;
  mutable bool m_listingValid = false;
};

inline CDefineData::CDefineData(std::string_view plainName, std::pmr::memory_resource* memory)
    : CDefineData(kScrambledName, plainName, memory)
{
  if (!plainName.empty()) ScrambleInPlace(m_name.Data(), plainName.size());
}

// The arena paths of the builders the binary reader calls for every node and cell.

inline CDefineDataTree::CDefineDataTree(std::string_view plainName, std::pmr::memory_resource* memory)
    : CDefineDataTree(kScrambledName, plainName, memory)
{
  ScrambleInPlace(m_name.Data(), plainName.size());
}

inline CDefineData* CDefineDataTree::GetOrCreateDefine(CDefineArena& arena)
{
  if (Memory() != &arena) return GetOrCreateDefine();
  if (!m_define) m_define = MakeOwnedIn<CDefineData>(arena, kScrambledName, m_name.View());
  return m_define.get();
}

inline CDefineDataTree* CDefineDataTree::AddChild(std::string_view name, size_t hash, CDefineArena& arena)
{
  if (Memory() != &arena) return AddChild(name);
  return Adopt(MakeOwnedIn<CDefineDataTree>(arena, name), hash);
}

inline CDefineData* CDefineDataArray::AddElement(CDefineArena& arena)
{
  if (Memory() != &arena) return AddElement();
  m_elements.push_back(MakeOwnedIn<CDefineData>(arena, kScrambledName, std::string_view()));
  return m_elements.back().get();
}

[[gnu::always_inline]] inline CDefineDataTree* CDefineDataFactory::TreeOf(const PathPart& part) const
{
  // A '.' in the first part can only come from quotes (or a two-byte character) and never
  // names a top-level tree.
  const bool dotted = !part.plain && part.raw.find('.') != std::string_view::npos;
  CDefineData* top = dotted ? nullptr : FindTopLevelTree(part);
  if (!top || top->GetType() != kTypeTree) return nullptr;
  CDefineDataTree* tree = top->GetTree();
  return tree ? tree : top->GetOrCreateTree();
}

}  // namespace exfile
