/*
 * Answers the viewer's questions by reading the machine through three debug interfaces, so page
 * contents are never copied into the document. Slot and string reads go through one bounds-aware
 * view of a page's memory, and both write paths advance the generation, which tells the views to
 * format again. Set or Init must come before LoadGlobals, which fills the name map, the visible
 * list and the column widths that SetFilter and the global view rely on. The reference check at
 * the end walks from the global page and both stacks with one shared array of counts, then
 * compares that with the machine's own numbers.
 */
#include "devtools/variable_viewer/var_document.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "contracts/machine/host_faces.h"
#include "foundation/common/sjis.h"
#include "platform/text/encoding.h"

namespace variable_viewer {
namespace {

// Output is cut at 63 characters, which suits numbers only: the largest float under "%.5f" needs
// 46 with its sign. Names and string texts must be joined outside this buffer.
std::string Format(const char* format, auto... args)
{
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

std::string Text(const char* text) { return text ? text : ""; }

// The name contains the text, tried at character starts only.
bool ContainsAt(std::string_view name, std::string_view text)
{
  // Stepping by whole characters matters because a trail byte can equal an ASCII letter: a filter
  // "A" must not match a double-byte character whose second byte is 0x41.
  for (size_t p = 0; p + text.size() <= name.size();) {
    if (name.compare(p, text.size(), text) == 0) return true;
    p += platform::text::IsSjisLeadByte(static_cast<unsigned char>(name[p])) ? 2 : 1;
  }
  return false;
}

struct SMemoryView {
  const uint8_t* data = nullptr;
  int size = 0;
  bool hasMemory = false;
};

// Borrows the machine's bytes without owning them, so each reader takes a new view instead of
// keeping one. A null interface, a negative page or a page without memory gives size 0 and null
// data, which the callers treat as nothing to read.
SMemoryView Memory(korv43vm::IVMDebugPage3* pages, int page)
{
  SMemoryView v;
  IMemory* memory = pages && page >= 0 ? pages->GetPageMemory(page) : nullptr;
  if (!memory) return v;
  v.hasMemory = true;
  v.size = std::max(memory->GetSize(), 0);
  v.data = static_cast<const uint8_t*>(memory->GetData());
  return v;
}

}  // namespace

bool CVarDocument::Init(IMainSystem* mainSystem)
{
  auto* machine = mainSystem ? static_cast<IVM*>(mainSystem->GetInterface(&IID_IVM)) : nullptr;
  if (!machine) return false;
  auto* d = static_cast<korv43vm::IVMDebug*>(machine->GetInterface(&korv43vm::iid::kDebug));
  auto* p = static_cast<korv43vm::IVMDebugPage3*>(machine->GetInterface(&korv43vm::iid::kDebugPage3));
  auto* n = static_cast<korv43vm::IVMDebugWexFile*>(machine->GetInterface(&korv43vm::iid::kDebugWexFile));
  // All three interfaces or none: Set is not reached with a partial set, so a failed Init leaves
  // the earlier pointers in place.
  if (!d || !p || !n) return false;
  Set(d, p, n);
  return true;
}

void CVarDocument::Set(korv43vm::IVMDebug* debug, korv43vm::IVMDebugPage3* pages, korv43vm::IVMDebugWexFile* names)
{
  m_debug = debug;
  m_pages = pages;
  m_names = names;
  // Widths are keyed by struct number, which means something only within one set of names. The
  // visible list and the global column widths are not reset here; they last until LoadGlobals runs
  // again.
  m_memberWidths.clear();
  Invalidate();
}

bool CVarDocument::LoadGlobals(const std::string& path)
{
  if (!m_loaded) {
    if (!m_groups.ReadFile(path)) return false;
    // Every group starts out shown. Since this runs only on the first successful load, later calls
    // keep the groups the user has hidden.
    m_flags.assign(size_t(m_groups.GroupCount()), 1);
    m_loaded = true;
  }
  m_visible.clear();
  m_nameMap.clear();
  m_typeWidth = m_nameWidth = 0;
  const int count = m_names ? m_names->GetGlobalCount() : 0;
  for (int g = 0; g < count; ++g) {
    const SVarDecl decl = Global(g);
    // A name declared twice keeps its last index here, so a filtered list shows that global once
    // while the unfiltered list shows both.
    m_nameMap[decl.name] = g;
    AddIfVisible(g);
    int32_t value = 0;
    // The type text can depend on the value, because struct and array types take their names from
    // the page the slot points to. A slot that cannot be read therefore adds nothing to the type
    // column.
    if (ReadSlot(GlobalPage(), g, value)) m_typeWidth = std::max(m_typeWidth, int(TypeName(decl.type, value).size()));
    m_nameWidth = std::max(m_nameWidth, int(decl.name.size()));
  }
  Invalidate();
  return true;
}

// GroupShown is false for a number outside the flags, so a global whose group has no flag stays
// hidden.
void CVarDocument::AddIfVisible(int g)
{
  const int group = m_groups.GroupOf(Global(g).name);
  if (GroupShown(group)) m_visible.push_back(g);
}

// Changes the flag only. The visible list follows once SetFilter runs; called without a text, it
// rebuilds with the stored filter.
void CVarDocument::SetGroupShown(int i, bool shown)
{
  if (i >= 0 && size_t(i) < m_flags.size()) m_flags[size_t(i)] = shown ? 1 : 0;
}

void CVarDocument::SetFilter(std::optional<std::string> text)
{
  // An empty string given here clears the filter, whereas nullopt keeps the stored one.
  if (text) m_filter = std::move(*text);
  m_visible.clear();
  if (m_filter.empty()) {
    const int count = m_names ? m_names->GetGlobalCount() : 0;
    for (int g = 0; g < count; ++g) AddIfVisible(g);
  } else {
    for (const auto& [name, g] : m_nameMap)
      if (ContainsAt(name, m_filter)) AddIfVisible(g);
  }
  Invalidate();
}

SVarDecl CVarDocument::Global(int g) const
{
  if (!m_names) return {};
  return {m_names->GetGlobalType(g), Text(m_names->GetGlobalName(g))};
}

// Entry i describes slot i of the page's memory, so callers pair this list with ReadSlot by index.
// The order and the gaps must not be changed.
std::vector<SVarDecl> CVarDocument::Locals(int page) const
{
  std::vector<SVarDecl> out;
  if (!m_pages || !m_names) return out;
  const int f = m_pages->GetPageTypeNumber(page);
  const int count = m_names->GetFunctionVarCount(f);
  for (int i = 0; i < count; ++i)
    out.push_back({m_names->GetFunctionVarType(f, i), Text(m_names->GetFunctionVarName(f, i))});
  return out;
}

// Companion slots stay in the list, so indexes match memory slots; the result can be longer than
// MemberRowCount for the same page.
std::vector<SVarDecl> CVarDocument::Members(int page) const
{
  std::vector<SVarDecl> out;
  if (!m_pages || !m_names) return out;
  const int s = m_pages->GetPageStructNumber(page);
  const int count = m_names->GetStructMemberCount(s);
  for (int i = 0; i < count; ++i)
    out.push_back({m_names->GetStructMemberType(s, i), Text(m_names->GetStructMemberName(s, i))});
  return out;
}

int CVarDocument::LocalCount(int page) const
{
  if (!m_pages || !m_names) return 0;
  return std::max(m_names->GetFunctionVarCount(m_pages->GetPageTypeNumber(page)), 0);
}

int CVarDocument::MemberRowCount(int page) const
{
  if (!m_pages || !m_names) return 0;
  const int s = m_pages->GetPageStructNumber(page);
  const int count = m_names->GetStructMemberCount(s);
  int rows = 0;
  for (int i = 0; i < count; ++i) {
    ++rows;
    const int type = m_names->GetStructMemberType(s, i);
    // Steps over the companion slot as well: types 10, 18, its companion and 12 are four slots but
    // three rows.
    if (type == 18 || type == 19 || type == 51) ++i;
  }
  return rows;
}

std::string CVarDocument::FunctionNameOf(int page) const
{
  if (!m_pages || !m_names) return {};
  return Text(m_names->GetFunctionName(m_pages->GetPageTypeNumber(page)));
}

std::string CVarDocument::StructName(int structNo) const
{
  const char* name = m_names ? m_names->GetStructName(structNo) : nullptr;
  return name ? name : "struct";
}

// The machine counts the dimensions below this page, so one is added: 0 remaining is a plain array
// without suffix, 2 remaining gives "@3", and -1, unknown, gives "@?".
std::string CVarDocument::DimensionSuffix(int page) const
{
  const int d = m_pages ? m_pages->GetRemainingDimensions(page) : -1;
  const int n = d != -1 ? d + 1 : -1;
  if (n > 1) return Format("@%d", n);
  if (n == -1) return "@?";
  return {};
}

std::string CVarDocument::PageCaption(int page) const
{
  // PageKind answers -1 without a page interface, so the cases below that use m_pages directly
  // cannot meet a null pointer.
  switch (PageKind(page)) {
  case 0: return common::SJIS("ｸﾞﾛｰﾊﾞﾙﾍﾟｰｼﾞ");
  case 1: {
    const char* name = m_names ? m_names->GetFunctionName(m_pages->GetPageTypeNumber(page)) : nullptr;
    return name ? std::string(name) + "()" : common::SJIS("関数");
  }
  case 2: {
    std::string text;
    StringText(page, text);
    return "\"" + text + "\"";
  }
  case 3: {
    std::string caption;
    switch (m_pages->GetElementType(page)) {
    case 14: caption = "array@int"; break;
    case 15: caption = "array@float"; break;
    case 16: caption = "array@string"; break;
    case 17: caption = "array@" + StructName(m_pages->GetElementStruct(page)); break;
    case 50: caption = "array@bool"; break;
    default: return {};
    }
    return caption + DimensionSuffix(page);
  }
  case 4: {
    const char* name = m_names ? m_names->GetStructName(m_pages->GetPageStructNumber(page)) : nullptr;
    return name ? name : common::SJIS("構造体");
  }
  case 5: return "delegate";
  case -1: return "(empty)";
  default: return "???";
  }
}

// For struct, array and reference-to-array codes the value is read as a page number; the other
// codes ignore it. Cases that break instead of returning get the dimension suffix: code 14 on a
// page with 1 remaining dimension becomes "array@int@2".
std::string CVarDocument::TypeName(int code, int32_t value) const
{
  std::string text;
  switch (code) {
  case 0: return "void";
  case 10: return "int";
  case 11: return "float";
  case 12: return "string";
  case 13: return StructName(m_pages ? m_pages->GetPageStructNumber(value) : -1);
  case 14: text = "array@int"; break;
  case 15: text = "array@float"; break;
  case 16: text = "array@string"; break;
  case 17: text = "array@" + StructName(m_pages ? m_pages->GetElementStruct(value) : -1); break;
  case 18: return "ref int";
  case 19: return "ref float";
  case 20: return "ref string";
  case 21: return "ref " + StructName(m_pages ? m_pages->GetPageStructNumber(value) : -1);
  case 22: text = "ref array@int"; break;
  case 23: text = "ref array@float"; break;
  case 24: text = "ref array@string"; break;
  case 25: text = "ref array@" + StructName(m_pages ? m_pages->GetElementStruct(value) : -1); break;
  case 47: return "bool";
  case 50: text = "array@bool"; break;
  case 51: return "ref bool";
  case 52: text = "ref array@bool"; break;
  case 63: return "delegate";
  case 67: return "ref delegate";
  default: return "???";
  }
  return text + DimensionSuffix(value);
}

std::string CVarDocument::ValueText(int code, int32_t value) const
{
  switch (code) {
  case 10: return Format("%d", value);
  case 11: {
    float f;
    // The slot holds the float's bit pattern, so the bits are copied, not converted: 0x3FC00000
    // shows as 1.50000.
    std::memcpy(&f, &value, 4);
    return Format("%.5f", double(f));
  }
  case 12: {
    std::string text;
    StringText(value, text);
    return "\"" + text + "\"";
  }
  case 47: return value != 0 ? "true" : "false";
  // Every other type is shown as its page number, padded to seven places so that the brackets line
  // up.
  default: return Format("<%7d>", value);
  }
}

std::optional<int> CVarDocument::ElementType(int page) const
{
  if (!m_pages) return std::nullopt;
  const int type = m_pages->GetElementType(page);
  // While dimensions remain, the elements are themselves arrays and keep the array's code. Only at
  // 0 does the code turn into that of a single element, for example 14 into 10.
  if (m_pages->GetRemainingDimensions(page) != 0) return type;
  switch (type) {
  case 14:
  case 22: return 10;
  case 15:
  case 23: return 11;
  case 16:
  case 24: return 12;
  case 17:
  case 25: return 13;
  case 50:
  case 52: return 47;
  default: return std::nullopt;
  }
}

int CVarDocument::ElementCount(int page) const { return Memory(m_pages, page).size / 4; }

// An entry is three slots of four bytes; an incomplete one at the end is not counted, so 30 bytes
// hold two entries.
int CVarDocument::DelegateCount(int page) const { return Memory(m_pages, page).size / 12; }

bool CVarDocument::DelegateEntryText(int page, int i, std::string& out) const
{
  int32_t object = 0, function = 0, third = 0;
  if (i < 0 || i >= DelegateCount(page)) return false;
  // Entry 2 occupies slots 6, 7 and 8. The output is written only after all three reads succeed.
  if (!ReadSlot(page, i * 3, object) || !ReadSlot(page, i * 3 + 1, function) || !ReadSlot(page, i * 3 + 2, third))
    return false;
  const char* name = m_names ? m_names->GetFunctionName(function) : nullptr;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%6d <", object);
  // The name is joined as a string because it may be longer than the buffer, which holds just the
  // numbers.
  out = std::string(buffer) + (name ? name : "???");
  std::snprintf(buffer, sizeof buffer, "> (%d)", third);
  out += buffer;
  return true;
}

// The frame at the highest index gets no row, so a depth of 0 or 1 gives an empty list.
int CVarDocument::RowsOfStack() const { return m_pages ? std::max(m_pages->GetCallDepth() - 1, 0) : 0; }

int CVarDocument::FramePage(int row) const
{
  if (!m_pages || row < 0) return -1;
  // With a call depth of 5 there are four rows: row 0 asks for index 3 and row 3 for index 0.
  return m_pages->GetLocalPageAt(m_pages->GetCallDepth() - row - 2);
}

bool CVarDocument::FrameName(int row, std::string& out) const
{
  const char* name =
      m_names && m_pages ? m_names->GetFunctionName(m_pages->GetPageTypeNumber(FramePage(row))) : nullptr;
  if (!name) return false;
  out = FormatFunctionName(name);
  return true;
}

// Turns the '@' separators into "::". A digit 0, 1 or 2 after the '@' repeats what has been built
// so far: "Foo@0" gives "Foo::Foo", "Foo@1" gives "Foo::~Foo", and "Foo@Bar" gives "Foo::Bar".
// Anything after such a digit is dropped.
std::string CVarDocument::FormatFunctionName(std::string_view name)
{
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    // Double-byte characters are copied whole, since 0x40, the code of '@', is also a valid trail
    // byte and would otherwise be taken for a separator.
    if (platform::text::IsSjisLeadByte(static_cast<unsigned char>(c)) && i + 1 < name.size()) {
      out += name.substr(i, 2);
      ++i;
      continue;
    }
    // An '@' that ends the name separates nothing and is copied as it is.
    if (c != '@' || i + 1 >= name.size()) {
      out += c;
      continue;
    }
    const char next = name[i + 1];
    if (next == '0') return out + "::" + out;
    if (next == '1') return out + "::~" + out;
    if (next == '2') return out + "::!" + out;
    out += "::";
  }
  return out;
}

int64_t CVarDocument::TotalPageBytes() const
{
  // Each size fits an int but their sum may not, hence the 64-bit total.
  int64_t total = 0;
  const int count = m_pages ? m_pages->GetPageCount() : 0;
  for (int n = 0; n < count; ++n) {
    IMemory* memory = m_pages->GetPageMemory(n);
    if (memory) total += std::max(memory->GetSize(), 0);
  }
  return total;
}

int CVarDocument::StructMemberColumnWidth(int page)
{
  const int s = m_pages ? m_pages->GetPageStructNumber(page) : -1;
  auto it = m_memberWidths.find(s);
  if (it != m_memberWidths.end()) return it->second;
  int width = 0;
  for (const SVarDecl& m : Members(page)) width = std::max(width, int(m.name.size()));
  m_memberWidths[s] = width;
  return width;
}

bool CVarDocument::ReadSlot(int page, int i, int32_t& value) const
{
  const SMemoryView m = Memory(m_pages, page);
  // Computed in 64 bits so that a large index cannot wrap around and pass. Slot 3 needs at least
  // 16 bytes. On failure the value is left untouched, so callers that use it anyway must set it
  // first.
  if (!m.data || i < 0 || int64_t(i) * 4 + 4 > m.size) return false;
  std::memcpy(&value, m.data + size_t(i) * 4, 4);
  return true;
}

// Checks the bounds but not the type of the slot: callers must make sure that it holds a plain
// number and not a page number, or the reference counts no longer match.
bool CVarDocument::WriteSlot(int page, int i, int32_t value)
{
  IMemory* memory = m_pages && page >= 0 ? m_pages->GetPageMemory(page) : nullptr;
  if (!memory || i < 0 || int64_t(i) * 4 + 4 > memory->GetSize() || !memory->GetData()) return false;
  std::memcpy(static_cast<uint8_t*>(memory->GetData()) + size_t(i) * 4, &value, 4);
  Invalidate();
  return true;
}

bool CVarDocument::StringText(int page, std::string& out) const
{
  const SMemoryView m = Memory(m_pages, page);
  out.clear();
  if (!m.data) return false;
  // The search stops at the end of the memory, so a page without a closing 0 yields all its bytes
  // instead of reading past them.
  const auto* end = static_cast<const uint8_t*>(std::memchr(m.data, 0, size_t(m.size)));
  out.assign(reinterpret_cast<const char*>(m.data), end ? size_t(end - m.data) : size_t(m.size));
  return true;
}

bool CVarDocument::WriteString(int page, const std::string& text)
{
  IMemory* memory = m_pages && page >= 0 ? m_pages->GetPageMemory(page) : nullptr;
  // The length limit keeps size + 1 within an int: the longest text accepted needs exactly
  // 0x7FFFFFFF bytes. GetData is asked only after Alloc, because the block to fill is the new one.
  if (!memory || text.size() >= 0x7FFFFFFF || !memory->Alloc(int(text.size()) + 1) || !memory->GetData()) return false;
  std::memcpy(memory->GetData(), text.c_str(), text.size() + 1);
  Invalidate();
  return true;
}

// The walk keeps its own stack of pages to visit, so a long chain of pages needs no deeper
// call stack than a short one.
bool CVarDocument::CountPages(int root, std::vector<int>& counts) const
{
  // The caller has already checked m_pages and m_names; neither is tested again during the walk.
  std::vector<int> work{root};
  std::vector<int> types;
  while (!work.empty()) {
    const int n = work.back();
    work.pop_back();
    if (n < 0 || size_t(n) >= counts.size()) return false;
    // Each arrival counts as one holder, but only the first goes on into the page's contents. Two
    // slots naming one page thus give it a count of 2, and pages that refer to each other in a
    // circle do not keep the walk running.
    if (++counts[size_t(n)] > 1) continue;
    types.clear();
    const int kind = m_pages->GetPageKind(n);
    switch (kind) {
    case 0: {
      const int count = m_names->GetGlobalCount();
      for (int g = 0; g < count; ++g) types.push_back(m_names->GetGlobalType(g));
      break;
    }
    case 1: {
      const int f = m_pages->GetPageTypeNumber(n);
      const int count = m_names->GetFunctionVarCount(f);
      for (int i = 0; i < count; ++i) types.push_back(m_names->GetFunctionVarType(f, i));
      break;
    }
    case 2:
    case 5: continue;
    case 3: {
      const SMemoryView m = Memory(m_pages, n);
      if (!m.hasMemory || m.size == 0) continue;
      if (!m.data) return false;
      const int d = m_pages->GetRemainingDimensions(n);
      const int dims = d != -1 ? d + 1 : -1;
      const int type = m_pages->GetElementType(n);
      // With fewer than two dimensions the elements are values. These four types hold no pages and
      // end here, 16 and 17 hold page numbers, and any other type fails the count. Arrays of more
      // dimensions hold pages whatever their type.
      if (dims < 2) {
        if (type == 14 || type == 15 || type == 50 || type == 66) continue;
        if (type != 16 && type != 17) return false;
      }
      // Pushed from the last so that the walk visits them in order.
      for (int i = m.size / 4 - 1; i >= 0; --i) {
        int32_t v;
        std::memcpy(&v, m.data + size_t(i) * 4, 4);
        work.push_back(v);
      }
      continue;
    }
    case 4: {
      const int s = m_pages->GetPageStructNumber(n);
      const int count = m_names->GetStructMemberCount(s);
      for (int i = 0; i < count; ++i) types.push_back(m_names->GetStructMemberType(s, i));
      break;
    }
    default: return false;
    }
    if (types.empty()) continue;
    const SMemoryView m = Memory(m_pages, n);
    // The declared slots must fill the memory exactly, three variables taking 12 bytes. This check
    // is also what keeps the reads below in bounds.
    if (!m.data || int64_t(m.size) != int64_t(types.size()) * 4) return false;
    const size_t before = work.size();
    for (size_t i = 0; i < types.size(); ++i) {
      const int t = types[i];
      int32_t v;
      std::memcpy(&v, m.data + i * 4, 4);
      if (HoldsPage(t)) {
        if (v != -1) work.push_back(v);
      } else if (t != 0 && t != 10 && t != 11 && t != 26 && t != 47) {
        return false;
      }
    }
    // The work list is taken from its end, so the new entries are turned round to be visited in
    // slot order. Those pushed before this page keep their places.
    std::reverse(work.begin() + std::ptrdiff_t(before), work.end());
  }
  return true;
}

bool CVarDocument::CheckPageReferences(std::string& report) const
{
  if (!m_pages || !m_names) return false;
  // One array serves all the walks, so a page held by a global and by two frames adds up to 3.
  std::vector<int> counts(size_t(std::max(m_pages->GetPageCount(), 0)), 0);
  if (!CountPages(m_pages->GetGlobalPage(), counts)) {
    report = common::SJIS("ページカウントに失敗しました");
    return false;
  }
  const int depth = m_pages->GetCallDepth();
  for (int i = 0; i < depth; ++i) {
    const int page = m_pages->GetLocalPageAt(i);
    // Each stack entry counts as a holder of its page, just like a slot; -1 marks an entry without
    // one.
    if (page != -1 && !CountPages(page, counts)) {
      report = common::SJIS("関数スタックのカウントに失敗しました");
      return false;
    }
  }
  const int structDepth = m_pages->GetStructStackDepth();
  for (int i = 0; i < structDepth; ++i) {
    const int page = m_pages->GetStructPageAt(i);
    if (page != -1 && !CountPages(page, counts)) {
      report = common::SJIS("構造体ページスタックのカウントに失敗しました");
      return false;
    }
  }
  bool same = true;
  for (size_t n = 0; n < counts.size(); ++n) {
    // Empty pages have no count to compare. A page in use that no walk reached stands at 0 and is
    // reported if the machine still holds it, for example "Page 7 : Ref 2 != 0".
    if (m_pages->GetPageKind(int(n)) == -1) continue;
    const int held = m_pages->GetPageRefCount(int(n));
    if (held == counts[n]) continue;
    char line[96];
    std::snprintf(line, sizeof line, "Page %d : Ref %d != %d\r\n", int(n), held, counts[n]);
    report += line;
    same = false;
  }
  return same;
}

}  // namespace variable_viewer
