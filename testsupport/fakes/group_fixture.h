#pragma once
// A small program for group tests: globals, structs and group names declared by the
// test, a page manager holding its global page, and helpers to set and read values.
#include <cstdint>
#include <string>
#include <vector>

#include "testsupport/wex/declarations.h"
#include "vm/image/descriptors.h"
#include "vm/pages/page_host.h"
#include "vm/pages/page_manager.h"
#include "vm/save/group_program.h"

namespace testsupport::fakes {

using korv43vm::CPage;
using korv43vm::CStruct;
using korv43vm::CVariable;
using korv43vm::SlotDecl;

using testsupport::wex::Decl;
using testsupport::wex::Var;

class Program : public korv43vm::IPageHost {
public:
  std::vector<korv43vm::CGlobal> globals;
  std::vector<CStruct> structs;
  std::vector<std::string> groups;

  // Declarations fixed: builds the global page.
  void Start()
  {
    m_structSlots.clear();
    for (const auto& s : structs) {
      std::vector<SlotDecl> members;
      for (const auto& m : s.members) members.push_back({m.Type(), m.StructType()});
      m_structSlots.push_back(members);
    }
    std::vector<SlotDecl> decls;
    for (const auto& g : globals) decls.push_back({g.type, g.structType});
    pages.CreateGlobalPage(decls, kFunctions + int32_t(structs.size()), false);
  }

  korv43vm::GroupProgram View() const
  {
    korv43vm::GroupProgram p;
    p.globals = &globals;
    p.structs = &structs;
    p.groupNames = &groups;
    p.functionCount = kFunctions;
    return p;
  }

  int32_t Index(const std::string& name) const
  {
    for (size_t i = 0; i < globals.size(); ++i)
      if (globals[i].name == name) return int32_t(i);
    return -1;
  }
  int32_t Slot(const std::string& name) const { return SlotOf(pages.GlobalPageNumber(), Index(name)); }
  void SetSlot(const std::string& name, int32_t v) { pages.SetSlot(pages.GlobalPageNumber(), Index(name), v); }
  int32_t SlotOf(int32_t page, int32_t slot) const
  {
    int32_t v = -7777;
    pages.GetSlot(page, slot, v);
    return v;
  }
  CPage* PageOf(const std::string& name) { return pages.GetPage(Slot(name)); }
  std::string Text(int32_t page) const { return pages.GetPage(page)->GetString(); }

  // Replaces the array of a global with one whose last levels have the given lengths
  // (two dimensions) and fills element j of row i with 100 * i + j.
  void SetRows(int32_t page, const std::vector<int32_t>& rows)
  {
    CPage* p = pages.GetPage(page);
    p->FreeArray();
    std::vector<int32_t> sizes = {0, int32_t(rows.size())};
    p->AllocArray(2, sizes.data(), false);
    for (size_t i = 0; i < rows.size(); ++i) {
      CPage* row = pages.GetPage(SlotOf(page, int32_t(i)));
      int32_t n = rows[i];
      row->AllocArray(1, &n, false);
      for (int32_t j = 0; j < n; ++j) row->SetSlot(j, 100 * int32_t(i) + j);
    }
  }
  // Lengths of the rows of a two-dimensional array.
  std::vector<int32_t> Rows(int32_t page) const
  {
    std::vector<int32_t> out;
    const CPage* p = pages.GetPage(page);
    for (int32_t i = 0; i < p->GetElementCount(); ++i) out.push_back(pages.GetPage(SlotOf(page, i))->GetElementCount());
    return out;
  }

  korv43vm::CPageManager pages{this};

  // IPageHost
  int32_t FunctionCount() override { return kFunctions; }
  int32_t StructCount() override { return int32_t(structs.size()); }
  bool FunctionSlots(int32_t, std::span<const SlotDecl>&) override { return false; }
  bool StructSlots(int32_t s, std::span<const SlotDecl>& out) override
  {
    if (s < 0 || size_t(s) >= m_structSlots.size()) return false;
    out = m_structSlots[size_t(s)];
    return true;
  }
  int32_t StructConstructor(int32_t) override { return -1; }
  int32_t StructDestructor(int32_t) override { return -1; }
  bool RunMethod(int32_t, int32_t) override { return true; }
  void Notice(const char*) override {}

  // Struct type numbers start after this many functions.
  static constexpr int32_t kFunctions = 3;

private:
  std::vector<std::vector<SlotDecl>> m_structSlots;
};

// The program the group fuzz seeds are written from and read into: an int, a string, a
// nested struct with an array, arrays of ints, strings and structs, flags and a ref.
inline void DeclareSeedProgram(Program& p)
{
  static const CVariable kInner[] = {Var("x", 10), Var("s", 12), Var("list", 15)};
  static const CVariable kOuter[] = {Var("in", 13, 0), Var("items", 17, 0), Var("d", 63)};
  CStruct inner;
  inner.name = "Inner";
  inner.members = kInner;
  CStruct outer;
  outer.name = "Outer";
  outer.members = kOuter;
  p.structs = {inner, outer};
  p.globals = {Var("i", 10),     Var("s", 12),         Var("o", 13, 1),  Var("grid", 14),
               Var("names", 16), Var("things", 17, 0), Var("flags", 50), Var("r", 18)};
  p.Start();
}

}  // namespace testsupport::fakes
