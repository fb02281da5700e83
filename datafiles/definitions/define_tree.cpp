/*
 * Keeps a tree of named nodes, each owning its children and at most one definition, and answers
 * typed reads by path or by child name. New children pass through Adopt, which sets the parent,
 * appends to the list together with the name's hash and keeps the index of a long list in step.
 * Look-ups narrow by hash first, scanning a short list or asking the index, and then compare
 * names. Names are held scrambled, so GetName makes a plain copy. The reads by path walk down from
 * this node and fall back to the caller's default when no definition is reached.
 */
#include "datafiles/definitions/define_tree.h"

#include "datafiles/definitions/define_data.h"
#include "datafiles/definitions/define_path.h"
#include "datafiles/definitions/error_log.h"
#include "datafiles/definitions/scramble.h"
#include "foundation/common/sjis.h"

namespace exfile {

// The name must arrive scrambled, as it is stored unchanged; plain text here would give a node
// that look-ups by name miss.
CDefineDataTree::CDefineDataTree(ScrambledNameTag, std::string_view scrambledName, std::pmr::memory_resource* memory)
    : m_memory(OrDefault(memory))
{
  static_assert(sizeof(CDefineDataTree) == CDefineArena::kLine || sizeof(void*) != 8, "a node is one cache line");
  m_name.Init(scrambledName, m_memory);
}

CDefineDataTree::~CDefineDataTree()
{
  // The index is reached through the list, so it is fetched and deleted before Free gives the
  // list's block back.
  DeleteChildren();
  if (Index* index = m_children.GetIndex()) SelfDelete<Index>{}(index);
  m_children.Free(m_memory);
  m_name.Free(m_memory);
}

void CDefineDataTree::DeleteChildren()
{
  for (size_t i = 0; i < m_children.Size(); ++i) SelfDelete<CDefineDataTree>{}(m_children.At(i));
  m_children.Forget();
}

std::string CDefineDataTree::GetName() const { return ScrambleString(m_name.View()); }

void CDefineDataTree::ReserveChildren(size_t count)
{
  // Room comes first, because RebuildIndex(true) needs a list with room for more than kIndexFrom
  // children. A count of 8 makes no index; a count of 20 on an empty list makes one at once, sized
  // for 20, which Adopt then fills child by child.
  m_children.Reserve(count, m_memory);
  if (count <= kIndexFrom) return;
  if (!m_children.GetIndex()) RebuildIndex(true);
  m_children.GetIndex()->Reserve(count);
}

CDefineDataTree* CDefineDataTree::AddChild(std::string_view name)
{
  return Adopt(MakeOwned<CDefineDataTree>(Memory(), name), HashPlain(name));
}

// The hash must be HashPlain of the child's name, since look-ups pass over a child whose hash
// differs. In a list without an index, the ninth child brings one into being, filled from the
// whole list.
CDefineDataTree* CDefineDataTree::Adopt(OwnPtr<CDefineDataTree> child, size_t hash)
{
  child->m_parent = this;
  CDefineDataTree* raw = child.get();
  // The OwnPtr lets go only after the append, so a child is not leaked if growing the list throws.
  m_children.Append(raw, hash, m_memory);
  child.release();
  // An index made ahead by ReserveChildren takes the children as they come, with the hash at
  // hand: a load never hashes their names again.
  if (Index* index = m_children.GetIndex())
    index->Insert(raw, hash);
  else if (m_children.Size() > kIndexFrom)
    RebuildIndex();
  return raw;
}

// Inserts in list order, so that the first of several children with one name is the one found. An
// existing index is refilled even when the list has shrunk to 8 or fewer, because Adopt goes on
// inserting into it.
void CDefineDataTree::RebuildIndex(bool make)
{
  Index* index = m_children.GetIndex();
  const size_t count = m_children.Size();
  if (!index && count <= kIndexFrom && !make) return;
  if (!index) m_children.SetIndex(index = MakeOwned<Index>(m_memory).release());
  index->Clear();
  index->Reserve(count);
  for (size_t i = 0; i < count; ++i) index->Insert(m_children.At(i));
}

CDefineDataTree* CDefineDataTree::FindChild(std::string_view name) const
{
  if (name.find('"') == std::string_view::npos) return FindPlainChild(name, HashPlain(name));
  // A quoted name is unquoted first; when that names no child, the name is taken as
  // written, so that a node whose own name holds a double quote is found too.
  if (CDefineDataTree* child = FindQuotedChild(name)) return child;
  return FindPlainChild(name, HashPlain(name));
}

// Quoted names are unquoted into a scrambled copy; the rest are matched as given.
CDefineDataTree* CDefineDataTree::FindQuotedChild(std::string_view raw) const
{
  const CLookupKey key(raw);
  const std::string_view scrambled = key.View();
  // Children are filed under HashPlain of their names, so HashScrambled of the scrambled form has
  // to give the same value.
  return Find(HashScrambled(scrambled), [scrambled](std::string_view stored) { return stored == scrambled; });
}

// Takes over from the inline FindPlainChild when the list is long or the first child of the hash
// bears another name.
CDefineDataTree* CDefineDataTree::FindPlainChildCalled(std::string_view name, size_t hash) const
{
  return Find(hash, [name](std::string_view stored) { return SameName(stored, name); });
}

template <class Same>
CDefineDataTree* CDefineDataTree::Find(size_t hash, const Same& same) const
{
  const size_t count = m_children.Size();
  // Adopt makes an index at the ninth child at the latest, so a long list has one and no null test
  // is needed.
  if (count > kIndexFrom) return m_children.GetIndex()->FindBy(hash, same);
  const size_t found = FirstOfHash(hash);
  if (found == count) return nullptr;
  const uint32_t* hashes = m_children.Hashes();
  // Different names can share a hash. With hashes 7, 9, 7 and a search for 7, slot 0 is compared
  // by name, slot 1 is skipped, and slot 2 is compared if slot 0 did not match.
  for (size_t i = found; i < count; ++i)
    if (hashes[i] == hashes[found] && same(m_children.At(i)->m_name.View())) return m_children.At(i);
  return nullptr;
}

bool CDefineDataTree::RemoveChild(std::string_view name)
{
  CDefineDataTree* doomed = FindChild(name);
  if (!doomed) return false;
  for (size_t i = 0; i < m_children.Size(); ++i) {
    if (m_children.At(i) == doomed) {
      // The index still points at the doomed child until RebuildIndex below, so no look-up may
      // come in between.
      m_children.Erase(i);
      SelfDelete<CDefineDataTree>{}(doomed);
      break;
    }
  }
  // A later child of the same name becomes the one the index finds.
  RebuildIndex();
  return true;
}

void CDefineDataTree::ClearChildren()
{
  // Emptied first, as it points at the children about to be deleted; the index itself stays for
  // later ones.
  if (Index* index = m_children.GetIndex()) index->Clear();
  DeleteChildren();
}

CDefineDataTree* CDefineDataTree::Child(int index) const
{
  if (index < 0 || index >= ChildCount()) return nullptr;
  return m_children.At(static_cast<size_t>(index));
}

CDefineData* CDefineDataTree::GetOrCreateDefine()
{
  if (!m_define) m_define = MakeOwned<CDefineData>(Memory(), kScrambledName, m_name.View());
  return m_define.get();
}


CDefineDataTree* CDefineDataTree::FindNode(const std::vector<std::string>& names)
{
  if (names.empty()) return nullptr;
  CDefineDataTree* node = this;
  for (const std::string& name : names) {
    node = node->FindChild(name);
    if (!node) return nullptr;
  }
  return node;
}

CDefineDataTree* CDefineDataTree::FindPath(std::string_view path)
{
  CDefineDataTree* node = this;
  bool any = false;
  // Returning false at a missing child ends the walk before the null node is used. A path without
  // parts leaves any false and gives null, not this node.
  const bool complete = ForEachPathPart(path, [&](const PathPart& part) {
    any = true;
    node = node->FindChild(part);
    return node != nullptr;
  });
  return complete && any ? node : nullptr;
}

CDefineData* CDefineDataTree::FindDefineByPath(std::string_view path)
{
  CDefineDataTree* node = FindPath(path);
  return node ? node->GetDefine() : nullptr;
}

// A child with both a definition and children of its own is listed by CollectDefineNames and not
// here.
void CDefineDataTree::CollectNodeNames(std::vector<std::string>& out) const
{
  for (size_t i = 0; i < m_children.Size(); ++i)
    if (!m_children.At(i)->m_define) out.push_back(m_children.At(i)->GetName());
}

void CDefineDataTree::CollectDefineNames(std::vector<std::string>& out) const
{
  for (size_t i = 0; i < m_children.Size(); ++i)
    if (m_children.At(i)->m_define) out.push_back(m_children.At(i)->GetName());
}

// Names, parents and memories stay with their nodes; only definitions and children change sides.
// As those keep the memory they were made in, each node's memory must outlive what the other now
// holds.
bool CDefineDataTree::Swap(CDefineDataTree* other)
{
  if (!other) return false;
  if (other == this) return true;
  m_define.swap(other->m_define);
  // Each list's block goes into the memory of the node that now holds it; the children and
  // an index keep the memory they were made in.
  m_children.Swap(other->m_children);
  m_children.MoveBlock(other->m_memory, m_memory);
  other->m_children.MoveBlock(m_memory, other->m_memory);
  for (size_t i = 0; i < m_children.Size(); ++i) m_children.At(i)->m_parent = this;
  for (size_t i = 0; i < other->m_children.Size(); ++i) other->m_children.At(i)->m_parent = other;
  return true;
}

bool CDefineDataTree::Merge(CDefineDataTree* other, std::string& errors)
{
  if (!other) return false;
  if (m_name.View() != other->m_name.View()) {
    errors += common::SJIS("ノード名が一致していません\n");
    return false;
  }
  // An incoming definition replaces the one held here.
  if (other->m_define) m_define = std::move(other->m_define);
  auto duplicate = [&errors](const std::string& name) {
    errors += FormatWithString(common::SJIS("ツリー内に同名の定義名【%s】が存在します\n"), name);
    return false;
  };
  for (size_t i = 0; i < other->m_children.Size(); ++i) {
    CDefineDataTree* child = other->m_children.At(i);
    const std::string name = child->GetName();
    CDefineDataTree* existing = FindChild(name);
    CDefineDataTree* target = existing;
    // A child with a definition needs a name still free here: even an existing child without a
    // definition ends the merge.
    if (child->m_define) {
      if (existing) return duplicate(name);
      target = AddChild(name);
    } else if (!existing) {
      target = AddChild(name);
    } else if (m_define) {
      return duplicate(name);
    }
    if (!target->Merge(child, errors)) return false;
  }
  return true;
}

// The index counts matching children only. For node A, definition B, node C, NthChild(false, 1)
// passes A, skips B and returns C.
CDefineDataTree* CDefineDataTree::NthChild(bool withDefine, int index) const
{
  if (index < 0) return nullptr;
  for (size_t i = 0; i < m_children.Size(); ++i) {
    CDefineDataTree* child = m_children.At(i);
    if ((child->m_define != nullptr) != withDefine) continue;
    if (index-- == 0) return child;
  }
  return nullptr;
}

int CDefineDataTree::CountChildren(bool withDefine) const
{
  int count = 0;
  for (size_t i = 0; i < m_children.Size(); ++i)
    if ((m_children.At(i)->m_define != nullptr) == withDefine) ++count;
  return count;
}

// A node without a definition reports kTypeInnerNode, which tells it apart from a missing path,
// kTypeNone.
int CDefineDataTree::GetType(const char* path)
{
  CDefineDataTree* node = FindPath(path ? path : "");
  if (!node) return kTypeNone;
  return node->m_define ? node->m_define->GetType() : kTypeInnerNode;
}

bool CDefineDataTree::Exists(const char* path) { return FindPath(path ? path : "") != nullptr; }

int CDefineDataTree::GetInt(const char* path, int defaultValue)
{
  CDefineData* define = FindDefineByPath(path ? path : "");
  return define ? define->GetInt(defaultValue) : defaultValue;
}

float CDefineDataTree::GetFloat(const char* path, float defaultValue)
{
  CDefineData* define = FindDefineByPath(path ? path : "");
  return define ? define->GetFloat(defaultValue) : defaultValue;
}

void CDefineDataTree::GetString(IString* out, const char* path, const char* defaultValue)
{
  if (!out) return;
  const char* fallback = defaultValue ? defaultValue : "";
  CDefineData* define = FindDefineByPath(path ? path : "");
  if (!define) {
    out->Set(fallback);
    return;
  }
  out->Set(define->GetString(fallback).c_str());
}

int CDefineDataTree::GetNodeCount() { return CountChildren(false); }
int CDefineDataTree::GetDefineCount() { return CountChildren(true); }

bool CDefineDataTree::GetNodeName(IString* out, int index)
{
  CDefineDataTree* child = out ? NthChild(false, index) : nullptr;
  if (!child) return false;
  out->Set(child->GetName().c_str());
  return true;
}

bool CDefineDataTree::GetDefineName(IString* out, int index)
{
  CDefineDataTree* child = out ? NthChild(true, index) : nullptr;
  if (!child) return false;
  out->Set(child->GetName().c_str());
  return true;
}

IEXTreeReader* CDefineDataTree::GetTree(const char* name) { return FindChild(name ? name : ""); }

// The name is one child's name, not a dotted path. The table belongs to the child's definition, so
// the pointer is good only as long as that definition lives.
IEXTableReader* CDefineDataTree::GetTable(const char* name)
{
  CDefineDataTree* child = FindChild(name ? name : "");
  CDefineData* define = child ? child->m_define.get() : nullptr;
  return define && define->GetType() == kTypeTable ? &define->Table() : nullptr;
}

IEXArrayReader* CDefineDataTree::GetArray(const char* name)
{
  CDefineDataTree* child = FindChild(name ? name : "");
  CDefineData* define = child ? child->m_define.get() : nullptr;
  return define && define->GetType() == kTypeArray ? &define->Array() : nullptr;
}

}  // namespace exfile
