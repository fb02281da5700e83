#pragma once
// A page model of a paused machine for the debugger's tests: pages of 32-bit slots (or
// raw bytes for strings) with their kinds, a call stack of frame pages, and the program's
// names of functions, globals and struct members. Builders return page numbers. Making a
// page or reaching one through Page (which may change it) moves the page-change count, so
// a page's size cell is brought up to date whenever GetPageSizeCell hands it out.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "contracts/machine/debug_faces.h"
#include "foundation/common/interface.h"

namespace debugger_test {

class CFakeMemory final : public IMemory {
public:
  int AddRef() override { return 2; }
  int Release() override { return 1; }
  bool Alloc(int n) override
  {
    bytes.assign(size_t(n), 0);
    return true;
  }
  bool Resize(int n) override
  {
    bytes.resize(size_t(n));
    return true;
  }
  void Clear() override { bytes.clear(); }
  int GetSize() override { return int(bytes.size()); }
  void* GetData() override { return bytes.empty() ? nullptr : bytes.data(); }
  std::vector<uint8_t> bytes;
};

struct SFakePage {
  int kind = -1;        // 0 global, 1 local, 2 string, 3 array, 4 struct, 5 delegate
  int typeNumber = -1;  // function of a frame, struct number of a struct
  int dims = 0;
  int owner = -1;
  int arrayType = -1;      // an array page's own type code (14 int array, ...)
  int elementStruct = -1;  // the struct number of a struct array's elements
  int refCount = 1;
  CFakeMemory memory;
  size_t sizeCell = 0;  // the memory's size as GetPageSizeCell last gave it
};

struct SFakeVar {
  std::string name;
  int type;
};

class CFakeMachine final : public korv43vm::IVMDebugPage3,
                           public korv43vm::IVMDebugWexFile,
                           public korv43vm::IVMDebugPageChanges {
public:
  // Program names.
  std::vector<std::string> functionNames;
  std::vector<std::vector<SFakeVar>> functionVars;
  std::vector<std::string> structNames;
  std::vector<std::vector<SFakeVar>> structMembers;
  std::vector<SFakeVar> globals;
  // Frames, innermost first (the machine's bottom entry -1 is added by the views).
  std::vector<int> frames;
  int globalPage = -1;
  // The struct-page stack, top first.
  std::vector<int> structStack;

  int AddPage(int kind, std::vector<int32_t> slots, int typeNumber = -1)
  {
    ++m_changes;
    SFakePage& p = m_pages[m_next];
    p.kind = kind;
    p.typeNumber = typeNumber;
    p.memory.bytes.resize(slots.size() * 4);
    if (!slots.empty()) std::memcpy(p.memory.bytes.data(), slots.data(), slots.size() * 4);
    return m_next++;
  }
  int AddString(const std::string& text)
  {
    const int page = AddPage(2, {});
    m_pages[page].memory.bytes.assign(text.begin(), text.end());
    m_pages[page].memory.bytes.push_back(0);
    return page;
  }
  int AddArray(std::vector<int32_t> slots, int dims = 0)
  {
    const int page = AddPage(3, std::move(slots));
    m_pages[page].dims = dims;
    return page;
  }
  int AddFrame(int function, std::vector<int32_t> slots, int owner = -1)
  {
    const int page = AddPage(1, std::move(slots), function);
    m_pages[page].owner = owner;
    return page;
  }
  SFakePage& Page(int n)
  {
    ++m_changes;
    return m_pages.at(n);
  }
  static int32_t Bits(float f)
  {
    int32_t v;
    std::memcpy(&v, &f, 4);
    return v;
  }

  // IVMDebugPage3
  int GetPageCount() override { return m_next; }
  IMemory* GetPageMemory(int page) override
  {
    auto it = m_pages.find(page);
    return it == m_pages.end() ? nullptr : &it->second.memory;
  }
  int GetCurrentLocalPage() override { return frames.empty() ? -1 : frames[0]; }
  int GetCurrentLocalPage2() override { return GetCurrentLocalPage(); }
  int GetCurrentStructPage() override { return -1; }
  int GetPageKind(int page) override { return Find(page) ? Find(page)->kind : -1; }
  int GetPageTypeNumber(int page) override { return Find(page) ? Find(page)->typeNumber : -1; }
  int GetPageStructNumber(int page) override
  {
    const SFakePage* p = Find(page);
    return p && p->kind == 4 ? p->typeNumber : -1;
  }
  int GetGlobalPage() override { return globalPage; }
  int GetRemainingDimensions(int page) override { return Find(page) ? Find(page)->dims : -1; }
  int GetElementType(int page) override { return Find(page) ? Find(page)->arrayType : -1; }
  int GetCallDepth() override { return int(frames.size()) + 1; }
  int GetLocalPageAt(int depth) override
  {
    return depth >= 0 && size_t(depth) < frames.size() ? frames[size_t(depth)] : -1;
  }
  int GetElementStruct(int page) override { return Find(page) ? Find(page)->elementStruct : -1; }
  int GetPageRefCount(int page) override { return Find(page) ? Find(page)->refCount : -1; }
  int GetOwnerObject(int page) override { return Find(page) ? Find(page)->owner : -1; }
  int GetStructStackDepth() override { return int(structStack.size()); }
  int GetStructPageAt(int depth) override
  {
    return depth >= 0 && size_t(depth) < structStack.size() ? structStack[size_t(depth)] : -1;
  }

  // IVMDebugPageChanges
  uint64_t GetPageChangeCount() override { return m_changes; }
  korv43vm::SPageChangeCounters GetPageChangeCounters() override { return {&m_changes, &m_shared}; }
  const size_t* GetPageSizeCell(int page) override
  {
    SFakePage* p = Find(page);
    if (!p) return nullptr;
    p->sizeCell = p->memory.bytes.size();
    return &p->sizeCell;
  }

  // IVMDebugWexFile
  const char* GetFunctionName(int f) override
  {
    return InRange(functionNames, f) ? functionNames[size_t(f)].c_str() : nullptr;
  }
  const char* GetStructName(int s) override
  {
    return InRange(structNames, s) ? structNames[size_t(s)].c_str() : nullptr;
  }
  int GetFunctionVarCount(int f) override
  {
    return InRange(functionVars, f) ? int(functionVars[size_t(f)].size()) : -1;
  }
  int GetFunctionVarType(int f, int v) override { return Var(functionVars, f, v) ? Var(functionVars, f, v)->type : -1; }
  const char* GetFunctionVarName(int f, int v) override
  {
    return Var(functionVars, f, v) ? Var(functionVars, f, v)->name.c_str() : nullptr;
  }
  int GetGlobalCount() override { return int(globals.size()); }
  int GetGlobalType(int g) override { return InRange(globals, g) ? globals[size_t(g)].type : -1; }
  const char* GetGlobalName(int g) override { return InRange(globals, g) ? globals[size_t(g)].name.c_str() : nullptr; }
  int GetStructMemberCount(int s) override
  {
    return InRange(structMembers, s) ? int(structMembers[size_t(s)].size()) : 0;
  }
  int GetStructMemberType(int s, int m) override
  {
    return Var(structMembers, s, m) ? Var(structMembers, s, m)->type : -1;
  }
  const char* GetStructMemberName(int s, int m) override
  {
    const SFakeVar* v = Var(structMembers, s, m);
    return v && !v->name.empty() ? v->name.c_str() : nullptr;
  }

private:
  template <class T>
  static bool InRange(const std::vector<T>& v, int i)
  {
    return i >= 0 && size_t(i) < v.size();
  }
  static const SFakeVar* Var(const std::vector<std::vector<SFakeVar>>& table, int a, int b)
  {
    return InRange(table, a) && InRange(table[size_t(a)], b) ? &table[size_t(a)][size_t(b)] : nullptr;
  }
  SFakePage* Find(int page)
  {
    auto it = m_pages.find(page);
    return it == m_pages.end() ? nullptr : &it->second;
  }

  std::map<int, SFakePage> m_pages;
  int m_next = 0;
  uint64_t m_changes = 0;
  std::atomic<uint64_t> m_shared{0};
};

}  // namespace debugger_test
