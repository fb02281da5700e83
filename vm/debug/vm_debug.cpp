/*
 * Answers a debugger's questions about one machine through three view objects: execution control,
 * pages and stacks, and program names. Find maps a GUID to one of them. The views keep only a
 * reference to their owner and ask the machine anew at every call, so they hold no page or program
 * pointer between calls. Numbers come from the tool and may be out of range; the look-ups then
 * give null, and the methods turn that into -1, 0 or null.
 */
#include "vm/debug/vm_debug.h"

#include "vm/machine/machine.h"
#include "vm/memory/fast_memory.h"
#include "vm/pages/page.h"

namespace korv43vm {

namespace {

// A null list counts as an empty one. The result points into the list itself, so it is valid only
// while the list stays unchanged.
template <class List>
auto At(const List* list, int i) -> decltype(&(*list)[0])
{
  return list && i >= 0 && size_t(i) < list->size() ? &(*list)[size_t(i)] : nullptr;
}

// Entry d of a frame stack counted from the top; -1 when d is not below the depth.
int FromTop(const CFrameColumn& stack, int d)
{
  // With four entries, d = 0 reads index 3 and d = 3 reads index 0. An empty stack gives -1 for
  // every d.
  return d >= 0 && d < stack.Count() ? stack.At(stack.Count() - 1 - d) : -1;
}

}  // namespace

class CHelvoVMDebug::CVMDebug final : public IVMDebug {
public:
  explicit CVMDebug(CHelvoVMDebug& owner) : m_owner(owner) {}
  int GetIP() override { return m_owner.Machine().Offset(); }
  void Break() override { m_owner.Machine().BreakFromDebugger(); }
  void Continue() override
  {
    // The step mode has to go as well: while it is set, the halt loop takes the go flag back
    // before each instruction.
    m_owner.Machine().SetSingleStep(false);
    m_owner.Machine().SetGoFlag(true);
  }
  void Step() override
  {
    // The halt loop uses up the go flag before the instruction runs, so the program stops again
    // after one. The mode stays set until Continue clears it.
    m_owner.Machine().SetSingleStep(true);
    m_owner.Machine().SetGoFlag(true);
  }

private:
  CHelvoVMDebug& m_owner;
};

// Has two separate interface bases, so a pointer to it must be converted to the right one before
// it is handed out as void*.
class CHelvoVMDebug::CVMDebugPage final : public IVMDebugPage3, public IVMDebugPageChanges {
public:
  explicit CVMDebugPage(CHelvoVMDebug& owner) : m_owner(owner) {}

  // The size of the page table. A number below it may still have no page, so the methods below
  // check for that.
  int GetPageCount() override { return int(Vm().Pages().TableSize()); }
  IMemory* GetPageMemory(int page) override
  {
    CPage* p = Page(page);
    return p ? p->GetMemory() : nullptr;
  }
  int GetCurrentLocalPage() override { return FromTop(Vm().LocalPageStack(), 0); }
  int GetCurrentLocalPage2() override { return GetCurrentLocalPage(); }
  int GetCurrentStructPage() override { return FromTop(Vm().StructPageStack(), 0); }
  int GetPageKind(int page) override
  {
    CPage* p = Page(page);
    return p ? p->Kind() : -1;
  }
  int GetPageTypeNumber(int page) override
  {
    CPage* p = Page(page);
    // Turns every negative type number into -1, so callers have one value to test.
    return p && p->TypeNumber() >= 0 ? p->TypeNumber() : -1;
  }
  int GetPageStructNumber(int page) override
  {
    CPage* p = Page(page);
    if (!p || p->TypeNumber() < 0) return -1;
    const auto* functions = Vm().Program().functions;
    // Type numbers count the functions first and the structs after them: with 10 functions, type
    // 12 is struct 2. A function's type number comes out negative, so test for below zero, not
    // just for -1.
    return p->TypeNumber() - (functions ? int(functions->size()) : 0);
  }
  int GetGlobalPage() override
  {
    int n = Vm().GlobalPageNumber();
    return n >= 0 ? n : -1;
  }
  int GetRemainingDimensions(int page) override
  {
    CPage* p = Page(page);
    return p ? p->RemainingDims() : -1;
  }
  int GetElementType(int page) override
  {
    CPage* p = Page(page);
    return p ? p->ElementTypeField() : -1;
  }
  int GetCallDepth() override { return Vm().LocalPageStack().Count(); }
  // Depth 0 is the page GetCurrentLocalPage gives; the last valid depth is GetCallDepth() - 1.
  int GetLocalPageAt(int depth) override { return FromTop(Vm().LocalPageStack(), depth); }
  int GetElementStruct(int page) override
  {
    CPage* p = Page(page);
    return p ? p->ElementStruct() : -1;
  }
  int GetPageRefCount(int page) override
  {
    CPage* p = Page(page);
    return p ? p->RefCount() : -1;
  }
  int GetOwnerObject(int page) override
  {
    CPage* p = Page(page);
    return p ? p->OwnerObject() : -1;
  }
  int GetStructStackDepth() override { return Vm().StructPageStack().Count(); }
  int GetStructPageAt(int depth) override { return FromTop(Vm().StructPageStack(), depth); }
  uint64_t GetPageChangeCount() override { return Vm().Pages().PageChanges(); }
  SPageChangeCounters GetPageChangeCounters() override
  {
    // Hands out the addresses of the counters, not their values, so the tool can read them again
    // without another call. The second counter is not tied to this machine: it is asked for
    // without naming one.
    return {Vm().Pages().PageChangeCell(), &memory::BufferMoveCounter()};
  }
  const size_t* GetPageSizeCell(int page) override
  {
    CPage* p = Page(page);
    return p ? p->Data().Memory().SizeCell() : nullptr;
  }

private:
  CHelvoVM& Vm() { return m_owner.Machine(); }
  // Stops negative numbers before they reach the page manager, so a -1 answered by another method
  // can be passed back in as a page.
  CPage* Page(int page) { return page < 0 ? nullptr : Vm().Pages().GetPage(page); }

  CHelvoVMDebug& m_owner;
};

class CHelvoVMDebug::CVMDebugWexFile final : public IVMDebugWexFile {
public:
  explicit CVMDebugWexFile(CHelvoVMDebug& owner) : m_owner(owner) {}

  const char* GetFunctionName(int f) override
  {
    const CFunction* fn = Function(f);
    return fn ? NameText(fn->name) : nullptr;
  }
  const char* GetStructName(int s) override
  {
    const CStruct* st = Struct(s);
    return st ? NameText(st->name) : nullptr;
  }
  // An unknown function gives -1, which keeps it apart from a known one without variables, which
  // gives 0.
  int GetFunctionVarCount(int f) override
  {
    const CFunction* fn = Function(f);
    return fn ? int(fn->variables.size()) : -1;
  }
  int GetFunctionVarType(int f, int v) override
  {
    const CVariable* var = FunctionVar(f, v);
    return var ? var->Type() : -1;
  }
  const char* GetFunctionVarName(int f, int v) override
  {
    const CVariable* var = FunctionVar(f, v);
    return var ? NameText(var->Name()) : nullptr;
  }
  int GetGlobalCount() override
  {
    const auto* globals = Program().globals;
    return globals ? int(globals->size()) : 0;
  }
  int GetGlobalType(int g) override
  {
    const CGlobal* var = At(Program().globals, g);
    return var ? var->type : -1;
  }
  const char* GetGlobalName(int g) override
  {
    const CGlobal* var = At(Program().globals, g);
    return var ? NameText(var->name) : nullptr;
  }
  // Unlike GetFunctionVarCount, an unknown struct gives 0 here, the same as a struct without
  // members.
  int GetStructMemberCount(int s) override
  {
    const CStruct* st = Struct(s);
    return st ? int(st->members.size()) : 0;
  }
  int GetStructMemberType(int s, int m) override
  {
    const CStruct* st = Struct(s);
    // The struct is checked first because taking the address of its member list needs a real
    // struct.
    const CVariable* var = st ? At(&st->members, m) : nullptr;
    return var ? var->Type() : -1;
  }
  const char* GetStructMemberName(int s, int m) override
  {
    const CStruct* st = Struct(s);
    const CVariable* var = st ? At(&st->members, m) : nullptr;
    return var ? NameText(var->Name()) : nullptr;
  }

private:
  const ProgramView& Program() { return m_owner.Machine().Program(); }
  const CFunction* Function(int f) { return At(Program().functions, f); }
  const CStruct* Struct(int s) { return At(Program().structs, s); }
  // Looks up the function, then the variable; null if either number is out of range.
  const CVariable* FunctionVar(int f, int v)
  {
    const CFunction* fn = Function(f);
    return fn ? At(&fn->variables, v) : nullptr;
  }

  CHelvoVMDebug& m_owner;
};

// The views only store the reference to this object while it is being built. m_vm is bound before
// they are created.
CHelvoVMDebug::CHelvoVMDebug(CHelvoVM& vm)
    : m_vm(vm),
      m_debug(std::make_unique<CVMDebug>(*this)),
      m_page(std::make_unique<CVMDebugPage>(*this)),
      m_wexFile(std::make_unique<CVMDebugWexFile>(*this))
{
}

// Defined here because destroying the unique_ptr members needs the complete view classes, which
// the header only declares.
CHelvoVMDebug::~CHelvoVMDebug() = default;

void* CHelvoVMDebug::Find(const GUID& guid, bool requireDebugMode)
{
  const bool page =
      guid == iid::kDebugPage || guid == iid::kDebugPage2 || guid == iid::kDebugPage3 || guid == iid::kDebugPageChanges;
  // Unknown GUIDs are turned away before the debug mode is looked at, so they give null in either
  // mode.
  if (!page && guid != iid::kDebug && guid != iid::kDebugWexFile) return nullptr;
  if (requireDebugMode && !m_vm.DebugMode()) return nullptr;
  // The caller gets a void* and has to cast it back to exactly this interface. The object stays
  // owned here and must not be deleted by the caller.
  if (guid == iid::kDebug) return static_cast<IVMDebug*>(m_debug.get());
  if (guid == iid::kDebugWexFile) return static_cast<IVMDebugWexFile*>(m_wexFile.get());
  // Each page GUID gives the object seen through the face it names.
  if (guid == iid::kDebugPage) return static_cast<IVMDebugPage*>(m_page.get());
  if (guid == iid::kDebugPage2) return static_cast<IVMDebugPage2*>(m_page.get());
  if (guid == iid::kDebugPageChanges) return static_cast<IVMDebugPageChanges*>(m_page.get());
  // Only kDebugPage3 can get this far, since every other accepted GUID has already returned.
  return static_cast<IVMDebugPage3*>(m_page.get());
}

}  // namespace korv43vm
