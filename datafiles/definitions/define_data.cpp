/*
 * Stores typed definitions with their names, strings and numbers scrambled, and finds them by name
 * or dotted path. Applying the scramble a second time gives the plain value back, so look-ups
 * scramble the wanted name and getters unscramble what they return. The factory's list owns the
 * definitions in an arena, while a hash index and a sorted listing hold bare pointers to them, so
 * adding or removing must keep all three in step. A path's first part picks a top-level tree and
 * the rest walk its nodes, which may be built only on first use.
 */
#include "datafiles/definitions/define_data.h"

#include <algorithm>
#include <cassert>

#include "datafiles/definitions/define_path.h"
#include "foundation/math/float_to_int.h"

namespace exfile {

// The texts do not record which memory their bytes came from, so they are freed by hand here;
// parts and tree follow through their owning pointers.
CDefineData::~CDefineData()
{
  static_assert(sizeof(CDefineData) <= CDefineArena::kLine || sizeof(void*) != 8, "a definition fits a cache line");
  m_name.Free(m_memory);
  m_string.Free(m_memory);
}

std::string CDefineData::GetName() const { return ScrambleString(m_name.View()); }

void CDefineData::SetString(std::string_view text)
{
  m_string.Assign(text, m_memory);
  // Assign has just made a private copy, never a borrowed text, so scrambling in place cannot
  // alter bytes the arena keeps.
  ScrambleInPlace(m_string.Data(), text.size());
}
void CDefineData::TakeString(std::string&& text) { SetString(text); }

int32_t CDefineData::GetInt(int32_t defaultValue) const
{
  if (m_type == kTypeInt) return ScrambleInt(m_int);
  if (m_type == kTypeFloat) {
    // Out-of-range floats (and NaN) would make the conversion undefined.
    return math::TruncateSaturating(ScrambleFloat(m_float));
  }
  return defaultValue;
}

float CDefineData::GetFloat(float defaultValue) const
{
  if (m_type == kTypeFloat) return ScrambleFloat(m_float);
  // Integers beyond 24 bits may be rounded: 16777217 comes back as 16777216.0.
  if (m_type == kTypeInt) return static_cast<float>(ScrambleInt(m_int));
  return defaultValue;
}

std::string CDefineData::GetString(std::string_view defaultValue) const
{
  if (m_type == kTypeString) return ScrambleString(m_string.View());
  return std::string(defaultValue);
}

CDefineData::Parts& CDefineData::GetParts()
{
  if (!m_parts) m_parts = MakeOwned<Parts>(m_memory);
  return *m_parts;
}

CDefineDataTable& CDefineData::Table()
{
  Parts& parts = GetParts();
  if (!parts.table) parts.table = MakeOwned<CDefineDataTable>(m_memory);
  return *parts.table;
}

CDefineDataArray& CDefineData::Array()
{
  Parts& parts = GetParts();
  if (!parts.array) parts.array = MakeOwned<CDefineDataArray>(m_memory);
  return *parts.array;
}

CDefineDataTree* CDefineData::GetOrCreateTree()
{
  if (CDefineDataTree* tree = GetTree()) return tree;
  // kScrambledName marks the bytes as scrambled already; a second pass would turn them back into
  // plain text.
  if (!m_tree) m_tree = MakeOwned<CDefineDataTree>(m_memory, kScrambledName, m_name.View());
  return m_tree.get();
}

void CDefineData::DeferTreeNodes(std::span<uint8_t> bytes, int32_t children, TreeBuilder build, CDefineArena& arena)
{
  GetTree();
  if (children <= 0) return;
  // BuildPendingTree later casts m_memory to CDefineArena, which holds only if the definition was
  // made in this arena.
  assert(m_memory == &arena && m_tree->Memory() == &arena);
  GetParts().tree = {bytes, children, build};
  // Set last, because a thread that sees the flag goes on to read the record stored just above.
  m_treePending.Set();
}

void CDefineData::BuildPendingTree() const
{
  const Parts::PendingTree& pending = m_parts->tree;
  CDefineArena& arena = *static_cast<CDefineArena*>(m_memory);
  // The builder runs with the arena's BuildLock held, and that mutex is not recursive, so it must
  // not start another first-use build in the same arena.
  m_treePending.Make(arena, [&] { pending.build(*m_tree, pending.bytes, pending.children, arena); });
}

// Exchanges type, attribute and contents but not the names, so the factory's index stays right for
// both definitions.
bool CDefineData::Swap(CDefineData* other)
{
  if (!other) return false;
  if (other == this) return true;
  // Trees change hands whole, their nodes made.
  GetTree();
  other->GetTree();
  std::swap(m_type, other->m_type);
  std::swap(m_attribute, other->m_attribute);
  std::swap(m_int, other->m_int);
  std::swap(m_float, other->m_float);
  if (m_memory == other->m_memory) {
    m_string.Swap(other->m_string);
  } else {
    // Each text stays in its owner's memory; the bytes are already scrambled.
    const std::string mine(m_string.View());
    // Assign frees the old bytes, hence the copy in mine. It also copies borrowed text, so neither
    // side ends up pointing into the other's arena.
    m_string.Assign(other->m_string.View(), m_memory);
    other->m_string.Assign(mine, other->m_memory);
  }
  // These pointers may cross between arenas, since each object remembers its own memory and goes
  // back there when deleted.
  m_parts.swap(other->m_parts);
  m_tree.swap(other->m_tree);
  return true;
}

CDefineDataFactory::CDefineDataFactory() = default;
CDefineDataFactory::~CDefineDataFactory() = default;

CDefineData* CDefineDataFactory::GetOrCreate(std::string_view name)
{
  if (CDefineData* found = m_index.Find(ScrambleString(name))) return found;
  return Add(MakeOwned<CDefineData>(m_arena.Get(), name));
}

// The hash must equal what CNameIndex gives for the scrambled name, or later look-ups miss the
// definition.
CDefineData* CDefineDataFactory::AddNew(std::string_view plainName, size_t hash)
{
  return Add(MakeOwnedIn<CDefineData>(m_arena.Arena(), plainName), hash);
}

CDefineData* CDefineDataFactory::Add(OwnPtr<CDefineData> define)
{
  const size_t hash = CNameIndex<CDefineData>::Hash(define->ScrambledName());
  return Add(std::move(define), hash);
}

CDefineData* CDefineDataFactory::Add(OwnPtr<CDefineData> define, size_t hash)
{
  CDefineData* raw = define.get();
  // When the index refuses the entry, the parameter still owns the definition and deletes it on
  // return.
  if (!m_index.Insert(raw, hash)) return nullptr;
  m_defines.push_back(std::move(define));
  m_listingValid = false;
  return raw;
}

bool CDefineDataFactory::Remove(std::string_view name)
{
  const CDefineData* doomed = m_index.Find(ScrambleString(name));
  if (!doomed) return false;
  const auto it = std::find_if(m_defines.begin(), m_defines.end(),
                               [doomed](const OwnPtr<CDefineData>& define) { return define.get() == doomed; });
  // Filling the gap with the last entry avoids shifting the rest but changes the order: removing B
  // from A, B, C, D leaves A, D, C.
  it->swap(m_defines.back());
  m_defines.pop_back();
  m_index.Clear();
  m_index.Reserve(m_defines.size());
  for (const auto& define : m_defines) m_index.Insert(define.get());
  m_listingValid = false;
  return true;
}

void CDefineDataFactory::Clear()
{
  m_listing.clear();
  m_listingValid = false;
  // The map's buckets come from the arena too, and a map keeps the memory it was made with:
  // it is made anew on a fresh arena once everything in the old one is gone.
  std::destroy_at(&m_index);
  // Deletes each definition through the memory it remembers, so it must come before Renew, which
  // may free the old arena at once.
  std::destroy_at(&m_defines);
  m_arena.Renew();
  std::construct_at(&m_defines, m_arena.Get());
  std::construct_at(&m_index, m_arena.Get());
}

const std::vector<const CDefineData*>& CDefineDataFactory::Listing() const
{
  if (!m_listingValid) {
    m_listing.clear();
    m_listing.reserve(m_defines.size());
    for (const auto& define : m_defines) m_listing.push_back(define.get());
    // The order follows the scrambled bytes, so it does not depend on insertion order but need not
    // be alphabetical in plain text.
    std::sort(m_listing.begin(), m_listing.end(),
              [](const CDefineData* a, const CDefineData* b) { return a->ScrambledName() < b->ScrambledName(); });
    m_listingValid = true;
  }
  return m_listing;
}

CDefineData* CDefineDataFactory::FindQuotedTopLevel(std::string_view raw) const
{
  const CLookupKey key(raw);
  return m_index.Find(key.View());
}

CDefineData* CDefineDataFactory::FindDefine(std::string_view name)
{
#if defined(__SSE2__)
  // The common case, a short path of plain parts, walked without a call per part; anything
  // else takes the general walk from the start.
  if (!name.empty() && CMarkedPath::Fits(name)) {
    CMarkedPath walk(name);
    PathPart part;
    if (walk.Next(part)) {
      // A single part spanning the whole name may be a definition of any type; in a longer path
      // the first part must be a tree.
      if (walk.AtEnd() && part.raw.size() == name.size()) return FindTopLevel(part);
      CDefineDataTree* node = TreeOf(part);
      while (node && !walk.AtEnd()) {
        // A part this walk cannot take sends the whole name to the general walk, dropping the
        // nodes reached so far.
        if (!walk.Next(part)) return FindDefineWalked(name);
        node = node->FindChild(part);
      }
      return node ? node->GetDefine() : nullptr;
    }
  }
#endif
  return FindDefineWalked(name);
}

CDefineData* CDefineDataFactory::FindDefineWalked(std::string_view name)
{
  // A name without '.' is a top-level definition of any type; otherwise the first part
  // names a top-level tree and the rest its nodes, walked in place.
  if (name.empty()) return FindTopLevel(PathPart{name, false, HashPlain(name)});
  CDefineData* top = nullptr;
  CDefineDataTree* node = nullptr;
  const bool complete = ForEachPathPart(name, [&](const PathPart& part) {
    if (!node) {
      if (part.raw.size() == name.size() && (part.plain || name.find('.') == std::string_view::npos)) {
        top = FindTopLevel(part);
        // Returning false ends the walk, so complete is false here and the result travels in top.
        return false;
      }
      node = TreeOf(part);
    } else {
      node = node->FindChild(part);
    }
    return node != nullptr;
  });
  if (top) return top;
  return complete && node ? node->GetDefine() : nullptr;
}

CDefineDataTree* CDefineDataFactory::FindTree(std::string_view path)
{
  CDefineDataTree* node = nullptr;
  const bool complete = ForEachPathPart(path, [&](const PathPart& part) {
    node = node ? node->FindChild(part) : TreeOf(part);
    return node != nullptr;
  });
  // A walk that broke off yields null even when earlier parts had found a node.
  return complete ? node : nullptr;
}

// With a dot in the name, reaching the node is enough, whether or not it holds a definition.
bool CDefineDataFactory::Exists(std::string_view name)
{
  if (name.find('.') == std::string_view::npos) return FindDefine(name) != nullptr;
  return FindTree(name) != nullptr;
}

void CDefineDataFactory::GetNames(std::vector<std::string>& out) const
{
  out.clear();
  for (const CDefineData* define : Listing()) out.push_back(define->GetName());
}

int CDefineDataFactory::GetTreeCount() const
{
  int count = 0;
  for (const auto& define : m_defines)
    if (define->GetType() == kTypeTree) ++count;
  return count;
}

const CDefineData* CDefineDataFactory::NthDefine(bool trees, int index) const
{
  if (index < 0) return nullptr;
  for (const CDefineData* define : Listing()) {
    if ((define->GetType() == kTypeTree) != trees) continue;
    // The index counts only entries of the wanted kind: in tree, int, tree, asking for tree 1
    // skips the int and returns the third entry.
    if (index-- == 0) return define;
  }
  return nullptr;
}

bool CDefineDataFactory::GetTreeName(int index, std::string& out) const
{
  const CDefineData* define = NthDefine(true, index);
  if (!define) return false;
  out = define->GetName();
  return true;
}

bool CDefineDataFactory::GetValueName(int index, std::string& out) const
{
  const CDefineData* define = NthDefine(false, index);
  if (!define) return false;
  out = define->GetName();
  return true;
}

}  // namespace exfile
