/*
 * Answers the page manager's questions from public vectors, where an entry's index is its function
 * or struct number. Numbers outside a vector give false or -1. RunMethod executes nothing: it logs
 * the call and reports success, so tests read runs to see which constructors and destructors were
 * asked for.
 */
#pragma once
// A page host for page tests: declarations set by the test, method runs and notices
// recorded.
#include <string>
#include <utility>
#include <vector>

#include "vm/pages/page_host.h"
#include "vm/pages/page_manager.h"

namespace pages_test {

using korv43vm::SlotDecl;

struct StructDef {
  std::vector<SlotDecl> members;
  int32_t constructor = -1;
  int32_t destructor = -1;
};

class HostDouble : public korv43vm::IPageHost {
public:
  std::vector<std::vector<SlotDecl>> functions;
  std::vector<StructDef> structs;
  std::vector<std::pair<int32_t, int32_t>> runs;  // (function, page)
  std::vector<std::string> notices;

  int32_t FunctionCount() override { return int32_t(functions.size()); }
  int32_t StructCount() override { return int32_t(structs.size()); }
  bool FunctionSlots(int32_t f, std::span<const SlotDecl>& out) override
  {
    if (f < 0 || size_t(f) >= functions.size()) return false;
    // The span looks into the stored vector without copying, so it is valid only while that
    // declaration stays unchanged.
    out = functions[size_t(f)];
    return true;
  }
  bool StructSlots(int32_t s, std::span<const SlotDecl>& out) override
  {
    if (s < 0 || size_t(s) >= structs.size()) return false;
    out = structs[size_t(s)].members;
    return true;
  }
  int32_t StructConstructor(int32_t s) override { return Def(s) ? Def(s)->constructor : -1; }
  int32_t StructDestructor(int32_t s) override { return Def(s) ? Def(s)->destructor : -1; }
  bool RunMethod(int32_t f, int32_t page) override
  {
    runs.emplace_back(f, page);
    return true;
  }
  void Notice(const char* text) override { notices.emplace_back(text); }

private:
  // The sign is tested first because a negative number cast to size_t would become huge.
  StructDef* Def(int32_t s) { return s >= 0 && size_t(s) < structs.size() ? &structs[size_t(s)] : nullptr; }
};

}  // namespace pages_test
