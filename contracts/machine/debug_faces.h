#pragma once
// The faces through which the development tools observe and steer the machine, handed
// out by the machine's GetInterface in debug mode (GUIDs in host_faces.h). They are parts
// of the machine, not reference counted, valid while it lives. Texts point into the
// loaded program and stay valid while it is loaded; null when an index is out of range.
// Every query answers out-of-range arguments with its neutral result and changes nothing.
//
// Break, Continue and Step may be called from another thread than the machine's.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "foundation/common/interface.h"

namespace korv43vm {

class IVMDebug {
public:
  // Byte offset of the next instruction in the code.
  virtual int GetIP() = 0;
  // Clears the go flag; in debug mode a running machine becomes halted.
  virtual void Break() = 0;
  // Sets the go flag and clears the single-step flag.
  virtual void Continue() = 0;
  // Sets the go flag and the single-step flag: exactly one more instruction runs.
  virtual void Step() = 0;
  virtual ~IVMDebug() = default;
};

// Pages by number; "no page" is a negative number, one past the table or an empty entry.
class IVMDebugPage {
public:
  // Entries of the page table, empty ones included.
  virtual int GetPageCount() = 0;
  // The page's data; null for no page.
  virtual IMemory* GetPageMemory(int page) = 0;
  // Top of the local-page stack (-1 at the bottom).
  virtual int GetCurrentLocalPage() = 0;
  virtual int GetCurrentLocalPage2() = 0;
  // Top of the struct-page stack; -1 when it is empty.
  virtual int GetCurrentStructPage() = 0;
  // 0 global, 1 local, 2 string, 3 array, 4 struct, 5 delegate; -1 for no page.
  virtual int GetPageKind(int page) = 0;
  // A local page's function number, a struct page's type number; -1 for no page or none.
  virtual int GetPageTypeNumber(int page) = 0;
  // The type number less the function count: a struct page's struct number.
  virtual int GetPageStructNumber(int page) = 0;
  // -1 when there is none.
  virtual int GetGlobalPage() = 0;
  // Array pages: dimensions below this one (0 for value elements), element type code.
  virtual int GetRemainingDimensions(int page) = 0;
  virtual int GetElementType(int page) = 0;
  virtual ~IVMDebugPage() = default;
};

class IVMDebugPage2 : public IVMDebugPage {
public:
  // Entries of the local-page stack; the bottom one is the -1 placed there at start.
  virtual int GetCallDepth() = 0;
  // Entry at depth d, 0 the top; -1 when d is not below the depth.
  virtual int GetLocalPageAt(int depth) = 0;
  virtual int GetElementStruct(int page) = 0;
  virtual int GetPageRefCount(int page) = 0;
  // The struct page of "this" of a method's local page.
  virtual int GetOwnerObject(int page) = 0;
};

class IVMDebugPage3 : public IVMDebugPage2 {
public:
  virtual int GetStructStackDepth() = 0;
  virtual int GetStructPageAt(int depth) = 0;
};

// A count of changes to the machine's pages, for a tool that keeps addresses it found in
// page memory: it moves whenever a page is made, freed or replaced, pages trade their
// data, an array is laid out again or a page's buffer is allocated, moved or freed. While
// it stays, such an address stays valid and a page number names the same page; a page's
// size may still change (within its buffer), so sizes are read again.
//
// A tool that reads the count at every trace can read it without a call: the count is
// *own + shared->load() of the counters GetPageChangeCounters hands out. Both stay where
// they are as long as the machine does; they are read on the machine's thread.
struct SPageChangeCounters {
  const uint64_t* own = nullptr;                  // changes the machine notes itself
  const std::atomic<uint64_t>* shared = nullptr;  // buffer changes, counted across the process
};

class IVMDebugPageChanges {
public:
  virtual uint64_t GetPageChangeCount() = 0;
  virtual SPageChangeCounters GetPageChangeCounters() = 0;
  // The cell that holds the byte size of the page's memory (what its IMemory's GetSize
  // gives), for reading that size again without a call: it stays where it is and holds the
  // page's current size while the count stays. Null for a page that does not exist.
  virtual const size_t* GetPageSizeCell(int page) = 0;
  virtual ~IVMDebugPageChanges() = default;
};

// Names and types of the loaded program.
class IVMDebugWexFile {
public:
  virtual const char* GetFunctionName(int function) = 0;
  virtual const char* GetStructName(int structNo) = 0;
  // Variables of a function, arguments included; -1 out of range.
  virtual int GetFunctionVarCount(int function) = 0;
  virtual int GetFunctionVarType(int function, int variable) = 0;
  virtual const char* GetFunctionVarName(int function, int variable) = 0;
  virtual int GetGlobalCount() = 0;
  virtual int GetGlobalType(int global) = 0;
  virtual const char* GetGlobalName(int global) = 0;
  // 0 out of range.
  virtual int GetStructMemberCount(int structNo) = 0;
  virtual int GetStructMemberType(int structNo, int member) = 0;
  virtual const char* GetStructMemberName(int structNo, int member) = 0;
  virtual ~IVMDebugWexFile() = default;
};

}  // namespace korv43vm
