#pragma once
// The model behind the variable viewer: it answers every question of the views straight
// from the machine's debug faces (pages, names) and adds what the machine does not know:
// the groups of the group file and which are shown, the visible globals with their text
// filter, the texts of types, values and page captions, and a recount of every page's
// references. Texts are code page 932. Reads that fail (no page, an index outside the
// page's memory, no memory) fail the single question and never show a message.
//
// The views keep the texts they formatted until the generation changes: the viewer moves
// it on after the machine may have run (its refresh tick) and after every edit.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contracts/machine/debug_faces.h"
#include "contracts/mainsystem/interfaces.h"
#include "devtools/variable_viewer/group_file.h"

namespace variable_viewer {

// A variable's type code and name (the locals of a frame, the members of a struct).
struct SVarDecl {
  int type = -1;
  std::string name;
};

class CVarDocument {
public:
  // Takes the machine's debug faces through the main system; false when any is missing.
  bool Init(IMainSystem* mainSystem);
  void Set(korv43vm::IVMDebug* debug, korv43vm::IVMDebugPage3* pages, korv43vm::IVMDebugWexFile* names);
  korv43vm::IVMDebug* Debug() const { return m_debug; }
  korv43vm::IVMDebugPage3* Pages() const { return m_pages; }
  korv43vm::IVMDebugWexFile* Names() const { return m_names; }

  // Reads the group file once per document (a failure fails every call until one reads
  // it), then lists the globals again.
  bool LoadGlobals(const std::string& path);
  bool Loaded() const { return m_loaded; }

  // Stores the text when one is given, then rebuilds the visible list: declaration order
  // without a filter, byte-wise name order with one.
  void SetFilter(std::optional<std::string> text = std::nullopt);
  const std::string& FilterText() const { return m_filter; }
  const std::vector<int>& Visible() const { return m_visible; }

  int GroupCount() const { return m_groups.GroupCount(); }
  std::string GroupName(int i) const { return m_groups.GroupName(i); }
  bool GroupShown(int i) const { return i >= 0 && size_t(i) < m_flags.size() && m_flags[size_t(i)] != 0; }
  void SetGroupShown(int i, bool shown);

  std::string PageCaption(int page) const;
  std::string TypeName(int code, int32_t value) const;
  std::string ValueText(int code, int32_t value) const;
  // The code of an array page's elements; nullopt when it cannot be told.
  std::optional<int> ElementType(int page) const;
  int ElementCount(int page) const;
  int DelegateCount(int page) const;
  // "%6d <%s> (%d)": object page, function name ("???" without one), third word.
  bool DelegateEntryText(int page, int i, std::string& out) const;
  // Display name of function-stack row i (row 0 the oldest frame but one).
  bool FrameName(int row, std::string& out) const;
  // The frame page shown by function-stack row i; -1 when none.
  int FramePage(int row) const;
  int RowsOfStack() const;
  static std::string FormatFunctionName(std::string_view name);
  int64_t TotalPageBytes() const;
  // Longest member name of the page's struct type, kept per struct type.
  int StructMemberColumnWidth(int page);
  int GlobalTypeWidth() const { return m_typeWidth; }
  int GlobalNameWidth() const { return m_nameWidth; }

  // Slot access inside a page's memory.
  bool ReadSlot(int page, int i, int32_t& value) const;
  bool WriteSlot(int page, int i, int32_t value);
  // The string page's text (up to its first 0); false without memory.
  bool StringText(int page, std::string& out) const;
  // Replaces a string page's memory by the text and its closing 0.
  bool WriteString(int page, const std::string& text);
  int GlobalPage() const { return m_pages ? m_pages->GetGlobalPage() : -1; }
  int CurrentLocalPage() const { return m_pages ? m_pages->GetCurrentLocalPage() : -1; }
  int PageKind(int page) const { return m_pages ? m_pages->GetPageKind(page) : -1; }
  SVarDecl Global(int g) const;
  // Locals of a local page's function, members of a struct page.
  std::vector<SVarDecl> Locals(int page) const;
  std::vector<SVarDecl> Members(int page) const;
  // Their counts, without the names; the member count less the companion slots that
  // follow every ref int, ref float and ref bool member.
  int LocalCount(int page) const;
  int MemberRowCount(int page) const;
  // The function a local page belongs to, by name ("" without one).
  std::string FunctionNameOf(int page) const;

  // Recounts who holds each page and compares with the machine's counts; false with the
  // report text (one line per differing page, or the reason the count failed).
  bool CheckPageReferences(std::string& report) const;

  uint64_t Generation() const { return m_generation; }
  // The machine may have changed: formatted texts are out of date.
  void Invalidate() { ++m_generation; }

private:
  void AddIfVisible(int g);
  std::string StructName(int structNo) const;
  std::string DimensionSuffix(int page) const;
  bool CountPages(int root, std::vector<int>& counts) const;

  korv43vm::IVMDebug* m_debug = nullptr;
  korv43vm::IVMDebugPage3* m_pages = nullptr;
  korv43vm::IVMDebugWexFile* m_names = nullptr;
  int m_typeWidth = 0, m_nameWidth = 0;
  std::map<std::string, int> m_nameMap;
  std::vector<int> m_visible;
  CGroupTable m_groups;
  std::vector<int> m_flags;
  std::map<int, int> m_memberWidths;
  std::string m_filter;
  bool m_loaded = false;
  uint64_t m_generation = 1;
};

// Type sets of the views: the values of these types are shown as they are, every other
// type's value is a page number.
constexpr bool IsScalarType(int code) { return code == 10 || code == 11 || code == 12 || code == 47; }
// A slot of these types holds a page number (-1 for none).
constexpr bool HoldsPage(int code)
{
  return (code >= 12 && code <= 25) || (code >= 50 && code <= 52) || code == 63 || (code >= 66 && code <= 68);
}

}  // namespace variable_viewer
