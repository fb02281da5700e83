#pragma once
// Creation and caching of the script views. A view is made on first request and kept in
// its page (one of each kind per page), so every request for the same page answers the
// same object; it lives as long as the page object.
#include "vm/views/script_views.h"

namespace korv43vm {

class CHelvoVM;
class CPage;
class CPageManager;

namespace views {

// View slots of a page; slot 4 holds the page's raw memory view.
inline constexpr int kStringViewSlot = 0;
inline constexpr int kArrayViewSlot = 1;
inline constexpr int kStructViewSlot = 2;
inline constexpr int kMachineViewSlot = 3;

// Null unless the page exists and is of the view's kind.
IString* StringView(CPage* page);
IVMArray* ArrayView(CPage* page);
IVMStruct* StructView(CPage* page);

// The same by page number through a page table (null table or number: null).
IString* StringView(CPageManager* pages, int32_t page);
IVMArray* ArrayView(CPageManager* pages, int32_t page);
IVMStruct* StructView(CPageManager* pages, int32_t page);

// The machine's global view and function list; made on the first request and kept with
// the machine's global page. Null before the global page exists.
IVMGlobal* GlobalView(CHelvoVM& vm);
IVMFuncList* FunctionList(CHelvoVM& vm);

// Answers the views' GUIDs for the machine's GetInterface; null for any other GUID.
void* MachineViewInterface(CHelvoVM& vm, const GUID& guid);

}  // namespace views
}  // namespace korv43vm
