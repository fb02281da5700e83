/*
 * Both tables go through these helpers, which take a null name as the empty name and answer a
 * missing name or index with empty text, never null.
 */
#include "shell/folders/system_variable.h"

#include <iterator>

namespace korv40 {

bool CSystemVariable::Has(const Table& t, const char* name) { return t.count(name ? name : "") != 0; }

void CSystemVariable::Put(Table& t, const char* name, const char* text) { t[name ? name : ""] = text ? text : ""; }

const char* CSystemVariable::Find(const Table& t, const char* name)
{
  auto it = t.find(name ? name : "");
  return it == t.end() ? "" : it->second.c_str();
}

const char* CSystemVariable::At(const Table& t, int index)
{
  if (index < 0 || static_cast<size_t>(index) >= t.size()) return "";
  // Map iterators move one entry at a time, so the cost grows with the index.
  return std::next(t.begin(), index)->second.c_str();
}

void CSystemVariable::Remove(Table& t, const char* name) { t.erase(name ? name : ""); }

}  // namespace korv40
