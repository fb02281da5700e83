#include "datafiles/definitions/define_tree.h"

#include "datafiles/definitions/define_data.h"
#include "datafiles/definitions/define_path.h"
#include "datafiles/definitions/error_log.h"
#include "datafiles/definitions/scramble.h"
#include "foundation/common/sjis.h"

namespace exfile {

CDefineDataTree::CDefineDataTree(std::string_view plainName, std::pmr::memory_resource* memory)
    : m_name(plainName, OrDefault(memory)),
      m_children(OrDefault(memory)),
      m_childHashes(OrDefault(memory)),
      m_index(OrDefault(memory))
{
  ScrambleInPlace(m_name.data(), m_name.size());
}

CDefineDataTree::~CDefineDataTree() = default;

std::string CDefineDataTree::GetName() const { return ScrambleString(m_name); }

CDefineDataTree* CDefineDataTree::AddChild(std::string_view name)
{
  auto child = MakeIn<CDefineDataTree>(Memory(), name);
  child->m_parent = this;
  CDefineDataTree* raw = child.get();
  m_children.push_back(std::move(child));
  const size_t hash = m_index.Hash(raw->m_name);
  m_childHashes.push_back({hash, raw});
  if (m_children.size() == kIndexFrom + 1)
    RebuildIndex();
  else if (m_children.size() > kIndexFrom)
    m_index.Insert(raw, hash);
  return raw;
}

void CDefineDataTree::RebuildIndex()
{
  m_index.Clear();
  if (m_children.size() <= kIndexFrom) return;
  m_index.Reserve(m_children.size());
  for (const ChildHash& entry : m_childHashes) m_index.Insert(entry.child, entry.hash);
}

CDefineDataTree* CDefineDataTree::FindChild(std::string_view name) const
{
  const CLookupKey key(name);
  const size_t hash = m_index.Hash(key.View());
  if (m_children.size() > kIndexFrom) return m_index.Find(key.View(), hash);
  for (const ChildHash& entry : m_childHashes)
    if (entry.hash == hash && entry.child->m_name == key.View()) return entry.child;
  return nullptr;
}

bool CDefineDataTree::RemoveChild(std::string_view name)
{
  CDefineDataTree* doomed = FindChild(name);
  if (!doomed) return false;
  for (size_t i = 0; i < m_children.size(); ++i) {
    if (m_children[i].get() == doomed) {
      m_index.Clear();
      m_children.erase(m_children.begin() + std::ptrdiff_t(i));
      m_childHashes.erase(m_childHashes.begin() + std::ptrdiff_t(i));
      break;
    }
  }
  // A later child of the same name becomes the one the index finds.
  RebuildIndex();
  return true;
}

void CDefineDataTree::ClearChildren()
{
  m_index.Clear();
  m_children.clear();
  m_childHashes.clear();
}

CDefineDataTree* CDefineDataTree::Child(int index) const
{
  if (index < 0 || index >= ChildCount()) return nullptr;
  return m_children[static_cast<size_t>(index)].get();
}

CDefineData* CDefineDataTree::GetOrCreateDefine()
{
  if (!m_define) m_define = MakeIn<CDefineData>(Memory(), GetName());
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
  const bool complete = ForEachRawPathPart(path, [&](std::string_view part) {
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

void CDefineDataTree::CollectNodeNames(std::vector<std::string>& out) const
{
  for (const auto& child : m_children)
    if (!child->m_define) out.push_back(child->GetName());
}

void CDefineDataTree::CollectDefineNames(std::vector<std::string>& out) const
{
  for (const auto& child : m_children)
    if (child->m_define) out.push_back(child->GetName());
}

bool CDefineDataTree::Swap(CDefineDataTree* other)
{
  if (!other) return false;
  if (other == this) return true;
  m_define.swap(other->m_define);
  SwapAcross(m_children, other->m_children);
  SwapAcross(m_childHashes, other->m_childHashes);
  m_index.Swap(other->m_index);
  for (const auto& child : m_children) child->m_parent = this;
  for (const auto& child : other->m_children) child->m_parent = other;
  return true;
}

bool CDefineDataTree::Merge(CDefineDataTree* other, std::string& errors)
{
  if (!other) return false;
  if (m_name != other->m_name) {
    errors += common::SJIS("ノード名が一致していません\n");
    return false;
  }
  if (other->m_define) m_define = std::move(other->m_define);
  auto duplicate = [&errors](const std::string& name) {
    errors += FormatWithString(common::SJIS("ツリー内に同名の定義名【%s】が存在します\n"), name);
    return false;
  };
  for (const auto& child : other->m_children) {
    const std::string name = child->GetName();
    CDefineDataTree* existing = FindChild(name);
    CDefineDataTree* target = existing;
    if (child->m_define) {
      if (existing) return duplicate(name);
      target = AddChild(name);
    } else if (!existing) {
      target = AddChild(name);
    } else if (m_define) {
      return duplicate(name);
    }
    if (!target->Merge(child.get(), errors)) return false;
  }
  return true;
}

CDefineDataTree* CDefineDataTree::NthChild(bool withDefine, int index) const
{
  if (index < 0) return nullptr;
  for (const auto& child : m_children) {
    if ((child->m_define != nullptr) != withDefine) continue;
    if (index-- == 0) return child.get();
  }
  return nullptr;
}

int CDefineDataTree::CountChildren(bool withDefine) const
{
  int count = 0;
  for (const auto& child : m_children)
    if ((child->m_define != nullptr) == withDefine) ++count;
  return count;
}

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
