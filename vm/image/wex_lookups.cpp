/*
 * Answers queries on a loaded image by number, name, code address, type number and switch key.
 * Lookups by number check the range first and then point into the image's own vectors, so a
 * returned pointer is good only while those vectors stay as they are. Lookups by name go through
 * BuildNameIndexes, which fills both name indexes on first use; the two argument lookups reach it
 * through GetFunctionNumber. A miss is told by null, false, -1 or an empty optional, and nothing
 * is reported from here.
 */
#include "vm/image/wex_file.h"

#include <algorithm>
#include <iterator>

namespace korv43vm {

const CFunction* CWexFile::GetFunction(int32_t number) const
{
  if (number < 0 || static_cast<size_t>(number) >= m_functions.size()) return nullptr;
  return &m_functions[number];
}

void CWexFile::BuildNameIndexes() const
{
  // This acquire load pairs with the release store at the end: a thread that reads true also sees
  // both indexes filled, and skips the lock.
  if (m_nameIndexesBuilt.load(std::memory_order_acquire)) return;
  const std::lock_guard<std::mutex> lock(m_nameIndexMutex);
  // Another thread may have built the indexes while this one waited. The mutex already orders the
  // two, so a relaxed load is enough.
  if (m_nameIndexesBuilt.load(std::memory_order_relaxed)) return;
  const auto functionName = [this](int32_t n) { return m_functions[static_cast<size_t>(n)].name; };
  m_functionByName.Clear();
  if (m_namedFunctions > 0) m_functionByName.Reserve(m_namedFunctions);
  // Numbers are entered in rising order, so of two functions with one name the higher number goes
  // in last.
  for (size_t i = 0; i < m_namedFunctions; ++i)
    m_functionByName.Set(m_functions[i].name, static_cast<int32_t>(i), functionName);
  const auto structName = [this](int32_t n) { return m_structs[static_cast<size_t>(n)].name; };
  m_structByName.Clear();
  if (m_namedStructs > 0) m_structByName.Reserve(m_namedStructs);
  for (size_t i = 0; i < m_namedStructs; ++i)
    m_structByName.Set(m_structs[i].name, static_cast<int32_t>(i), structName);
  m_nameIndexesBuilt.store(true, std::memory_order_release);
}

bool CWexFile::GetFunctionNumber(std::string_view name, int32_t* number) const
{
  BuildNameIndexes();
  const int32_t found =
      m_functionByName.Find(name, [this](int32_t n) { return m_functions[static_cast<size_t>(n)].name; });
  // A miss leaves *number untouched.
  if (found < 0) return false;
  *number = found;
  return true;
}

const CFunction* CWexFile::GetFunctionAt(int32_t offset) const
{
  if (m_functionsAscending) {
    // Finds the first function starting beyond the offset and steps back one. With starts 0, 40
    // and 100, offset 60 stops at 100 and gives the function at 40; offset 40 gives that function
    // too. An offset beyond the last start gives the last function.
    auto at = std::upper_bound(m_functions.begin(), m_functions.end(), offset,
                               [](int32_t v, const CFunction& f) { return v < f.address; });
    return at == m_functions.begin() ? nullptr : &*std::prev(at);
  }
  // The same search over the sorted pairs; the step back lands on the last pair of equal starts.
  auto it = std::upper_bound(m_functionByAddress.begin(), m_functionByAddress.end(), offset,
                             [](int32_t v, const auto& entry) { return v < entry.first; });
  if (it == m_functionByAddress.begin()) return nullptr;
  return GetFunction(std::prev(it)->second);
}

const CVariable* CWexFile::GetStructMember(int32_t structNumber, int32_t member) const
{
  if (structNumber < 0 || static_cast<size_t>(structNumber) >= m_structs.size()) return nullptr;
  const auto& members = m_structs[structNumber].members;
  if (member < 0 || static_cast<size_t>(member) >= members.size()) return nullptr;
  return &members[member];
}

int32_t CWexFile::GetStructTypeNumber(std::string_view name) const
{
  // Type numbers are known once the load is complete; a struct's is F + its number.
  if (!m_typesKnown) return -1;
  int32_t s = -1;
  // With 10 functions, struct 3 has type number 13.
  return GetStructNumber(name, &s) ? static_cast<int32_t>(m_functions.size()) + s : -1;
}

bool CWexFile::GetStructNumber(std::string_view name, int32_t* number) const
{
  BuildNameIndexes();
  const int32_t found =
      m_structByName.Find(name, [this](int32_t n) { return m_structs[static_cast<size_t>(n)].name; });
  if (found < 0) return false;
  *number = found;
  return true;
}

std::optional<CTypeEntry> CWexFile::GetTypeEntry(int32_t type) const
{
  // TypeCount() is 0 until a load is complete, so before that every type number is refused.
  if (type < 0 || static_cast<size_t>(type) >= TypeCount()) return std::nullopt;
  const size_t n = static_cast<size_t>(type), functions = m_functions.size(), structs = m_structs.size();
  CTypeEntry entry;
  // With 10 functions and 4 structs, types 0 to 9 are functions, 10 to 13 structs (12 is struct 2)
  // and 14 the globals.
  if (n < functions) {
    entry.kind = TypeKind::Function;
    entry.function = &m_functions[n];
  } else if (n < functions + structs) {
    entry.kind = TypeKind::Struct;
    entry.structure = &m_structs[n - functions];
  } else {
    entry.kind = TypeKind::Globals;
    entry.globals = &m_globals;
  }
  return entry;
}

bool CWexFile::GetString(int32_t number, std::string* text) const
{
  const char* s = m_strings.Get(number);
  if (!s) return false;
  *text = s;
  return true;
}

int32_t CWexFile::FindName(const std::vector<std::string>& names, const std::string& name)
{
  if (name.empty()) return -1;
  // The first of equal names wins here, whereas the name indexes let the later one win.
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int32_t>(i);
  return -1;
}

int32_t CWexFile::SwitchInt(int32_t table, int32_t key) const
{
  if (table < 0 || static_cast<size_t>(table) >= m_switches.size()) return -1;
  const CSwitchTable& t = m_switches[table];
  const auto it = t.intCases.find(key);
  return it != t.intCases.end() ? it->second : t.defaultAddress;
}

int32_t CWexFile::SwitchString(int32_t table, const std::string& text) const
{
  if (table < 0 || static_cast<size_t>(table) >= m_switches.size()) return -1;
  const CSwitchTable& t = m_switches[table];
  // A table of another case type gives -1, not its default address.
  if (t.caseType != kSwitchStringCases) return -1;
  const auto it = t.textCases.find(text);
  return it != t.textCases.end() ? it->second : t.defaultAddress;
}

bool CWexFile::GetArgumentTypes(std::string_view function, std::vector<int32_t>* types) const
{
  int32_t number;
  if (!GetFunctionNumber(function, &number)) return false;
  const CFunction& f = m_functions[number];
  // The sign is tested before the cast, which would turn a negative count into a huge one.
  // Returning before clear() leaves the caller's list as it was.
  if (f.argumentSlots < 0 || f.variables.size() < static_cast<size_t>(f.argumentSlots)) return false;
  types->clear();
  for (int32_t i = 0; i < f.argumentSlots; ++i) {
    types->push_back(f.variables[i].Type());
    // Steps over the reference's second variable: of three slots where the second starts a
    // two-slot reference, slots 0 and 1 are listed and slot 2 is skipped.
    if (IsTwoSlotReference(f.variables[i].Type())) ++i;
  }
  return true;
}

const CVariable* CWexFile::GetArgument(std::string_view function, int32_t n) const
{
  int32_t number;
  if (n < 0 || !GetFunctionNumber(function, &number)) return nullptr;
  const CFunction& f = m_functions[number];
  // Unlike GetArgumentTypes, a function with fewer variables than slots is still searched, over
  // those it has.
  const int32_t slots = std::min<int32_t>(f.argumentSlots, static_cast<int32_t>(f.variables.size()));
  int32_t argument = 0;
  // i counts slots and argument counts arguments. If argument 0 is a two-slot reference, argument
  // 1 is variable 2.
  for (int32_t i = 0; i < slots; ++i, ++argument) {
    if (argument == n) return &f.variables[i];
    if (IsTwoSlotReference(f.variables[i].Type())) ++i;
  }
  return nullptr;
}

}  // namespace korv43vm
