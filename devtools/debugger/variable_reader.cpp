/*
 * Finds variables of the paused program and decodes their memory slots into result trees. Resolve
 * searches by name through the frames and then the globals, while ReadVarSource goes straight to
 * the place a source record gives; both leave the decoding to CReader, where DecodeSlot switches
 * on the type code and recurses through ReadStruct and ReadArray. ReadIntArrayElement is a quick
 * path for elements of global int and bool arrays: it relies on the answers CNameLookup remembers
 * and the addresses SElementCache keeps, and returns false whenever the full read has to decide.
 */
#include "devtools/debugger/variable_reader.h"

#include <cstdint>
#include <cstring>

#include "contracts/debuginfo/debug_file.h"
#include "devtools/debugger/type_codes.h"

namespace debugger {
namespace {

// The slots of one page as its memory holds them.
struct SPageSlots {
  // Points into the page's own memory and owns nothing, so a view must not be kept across a change
  // of the pages.
  const uint8_t* data = nullptr;
  int size = 0;  // bytes
  bool Valid() const { return data != nullptr && size > 0; }
  // Computed in 64 bits so that a huge index cannot wrap around. With 10 bytes, slots 0 and 1 fit;
  // slot 2 would need 12.
  bool Has(int32_t i) const { return i >= 0 && int64_t(i) * 4 + 4 <= size; }
  // Does no range check: callers ask Has first or stay below size / 4. The copy avoids reading an
  // int through a byte pointer that may not be aligned.
  int32_t Int(int32_t i) const
  {
    int32_t v;
    std::memcpy(&v, data + size_t(i) * 4, 4);
    return v;
  }
  float Float(int32_t i) const
  {
    float v;
    std::memcpy(&v, data + size_t(i) * 4, 4);
    return v;
  }
};

// Keeps references to the context's two interfaces and dereferences them at once, so Usable must
// have accepted the context before a reader is made.
class CReader {
public:
  // `shallow`: an array at the variable's own level is not expanded.
  explicit CReader(const CDebugVM& vm, bool shallow = false)
      : m_pages(*vm.pages), m_names(*vm.names), m_shallow(shallow)
  {
  }

  // A negative page number, a page without memory and memory without data all give the empty view,
  // for which Valid and Has are false. Callers can therefore pass on page numbers taken straight
  // from slots.
  SPageSlots Slots(int page)
  {
    SPageSlots s;
    IMemory* memory = page < 0 ? nullptr : m_pages.GetPageMemory(page);
    if (!memory) return s;
    s.data = static_cast<const uint8_t*>(memory->GetData());
    s.size = s.data ? memory->GetSize() : 0;
    return s;
  }

  // The text of a string page up to its first zero byte, never past its memory.
  bool Text(int page, std::string& out)
  {
    const SPageSlots s = Slots(page);
    // On failure the text is left as it was. A page of zero bytes fails as well, so an empty
    // string needs at least its zero byte.
    if (!s.Valid()) return false;
    const void* end = std::memchr(s.data, 0, size_t(s.size));
    out.assign(reinterpret_cast<const char*>(s.data),
               end ? size_t(static_cast<const uint8_t*>(end) - s.data) : size_t(s.size));
    return true;
  }

  int DelegateCount(int page)
  {
    const SPageSlots s = Slots(page);
    // An entry takes 12 bytes, so 36 bytes count as 3. No data gives -1, which stays distinct from
    // an empty delegate's 0.
    return s.data ? s.size / 12 : -1;
  }

  // The value `slot` (at index i of `container`) of the result's type.
  bool DecodeSlot(CTokenResult& r, int32_t slot, const SPageSlots& container, int container_page, int32_t i, int d)
  {
    // The type code decides what the slot means: the value itself for int, bool and float, a page
    // number for the other types. The caller must therefore set r.type.code first. The depth d is
    // 0 for the variable itself and grows by one per level.
    const int c = r.type.code;
    switch (c) {
    case code::kVarInt:
    case code::kVarBool:
      // For plain values, page and index record where the value itself is stored.
      r.page = container_page;
      r.index = i;
      r.intValue = slot;
      r.valid = true;
      return true;
    case code::kVarFloat:
      r.page = container_page;
      r.index = i;
      // The slot holds the float's bits, so they are copied; a conversion from int would change
      // the value.
      std::memcpy(&r.floatValue, &slot, 4);
      r.valid = true;
      return true;
    case code::kVarString:
    case code::kRefString:
      r.page = slot;
      r.valid = Text(slot, r.text);
      return r.valid;
    case code::kVarStruct:
    case code::kRefStruct:
      r.page = slot;
      r.valid = ReadStruct(r, slot, d);
      return r.valid;
    case code::kRefInt:
    case code::kRefFloat:
    case code::kRefBool: {
      r.page = slot;
      // A slot reference takes two neighbouring slots, the page and then the index. If slot 4
      // holds 7 and slot 5 holds 2, the value is in slot 2 of page 7. The check covers a reference
      // that starts in the container's last slot.
      if (!container.Has(i + 1)) return false;
      r.index = container.Int(i + 1);
      return ReadReferencedSlot(r);
    }
    case code::kDelegate:
      r.page = slot;
      r.intValue = DelegateCount(slot);
      // Valid even when the page has no memory; the count of -1 tells that case apart.
      r.valid = true;
      return true;
    default:
      if (IsArrayCode(c)) {
        r.page = slot;
        // The dimensions come from the array page itself and replace whatever was declared.
        r.type.dims = m_pages.GetRemainingDimensions(slot);
        // Just the variable itself is left unexpanded. Arrays inside a struct arrive with d of 1
        // or more and are read in full.
        if (m_shallow && d == 0) {
          r.children.clear();
          r.valid = Slots(slot).Valid();
          r.elementsPending = r.valid;
          return r.valid;
        }
        r.valid = ReadArray(r, slot, d);
        return r.valid;
      }
      return false;
    }
  }

  // A ref int, ref float or ref bool: slot `index` of page `page`.
  bool ReadReferencedSlot(CTokenResult& r)
  {
    const SPageSlots target = Slots(r.page);
    // Page and index both come from the program's memory and may point nowhere, so both are
    // checked before the read.
    if (!target.Valid() || !target.Has(r.index)) return false;
    if (r.type.code == code::kRefFloat) {
      r.floatValue = target.Float(r.index);
    } else {
      r.intValue = target.Int(r.index);
    }
    r.valid = true;
    return true;
  }

  bool ReadStruct(CTokenResult& r, int page, int d)
  {
    r.children.clear();
    // Structs at depths 0 to 3 are opened and one at depth 4 stays invalid. This also ends the
    // recursion for structs that refer back to each other.
    if (d >= kMaxReadDepth) return false;
    const SPageSlots slots = Slots(page);
    if (!slots.Valid()) return false;
    // The layout is taken from the page, not from the declared type, and the struct name below
    // follows it.
    const int s = m_pages.GetPageStructNumber(page);
    if (s < 0) return false;
    const int count = m_names.GetStructMemberCount(s);
    if (count < 0) return false;
    if (const char* n = m_names.GetStructName(s)) r.type.structName = n;
    r.children.reserve(size_t(count));
    for (int m = 0; m < count; ++m) {
      CTokenResult child;
      const char* name = m_names.GetStructMemberName(s, m);
      const int type = m_names.GetStructMemberType(s, m);
      if (name) {
        child.type.code = type;
        child.name = name;
        // The return value can be ignored because child.valid carries it. A member past the end of
        // the page, or one without a name, is still added, as an invalid child.
        if (slots.Has(m)) DecodeSlot(child, slots.Int(m), slots, page, m, d + 1);
      }
      r.children.push_back(std::move(child));
      // The next member number belongs to the reference's index slot and is skipped. After a ref
      // int at member 2 the next child is member 4, so a child's position is not always its member
      // number.
      if (IsSlotReference(type)) ++m;
    }
    return true;
  }

  bool ReadArray(CTokenResult& r, int page, int d)
  {
    r.children.clear();
    if (d >= kMaxReadDepth) return false;
    const SPageSlots slots = Slots(page);
    if (!slots.Valid()) return false;
    const int n = slots.size / 4;
    // Sized once before the loop, so the element references handed to ReadElement stay good while
    // they are filled.
    r.children.resize(size_t(n));
    for (int e = 0; e < n; ++e) ReadElement(r.type, slots, page, e, d, r.children[size_t(e)]);
    return true;
  }

  // Element e of an array of type `array` read at depth d.
  void ReadElement(const STypeDesc& array, const SPageSlots& slots, int page, int e, int d, CTokenResult& child)
  {
    // A reference to an array has elements of the plain kind: code 22 becomes 14 here, and
    // ReadLeaf turns that into 10.
    child.type.code = ToValueType(array.code);
    child.type.dims = array.dims - 1;
    child.type.structName = array.structName;
    const int32_t slot = slots.Int(e);
    // An array with dims 0 gives -1 here, so its elements are values. With dims 1 the result is 0,
    // and each slot holds the page of another array.
    if (child.type.dims < 0) {
      ReadLeaf(child, slot, page, e, d);
    } else {
      child.page = slot;
      // The inner page's own dimension count replaces the computed one, so the next level decides
      // by what is really there.
      child.type.dims = m_pages.GetRemainingDimensions(slot);
      child.valid = ReadArray(child, slot, d + 1);
    }
  }

  // An element of a one-dimensional array, as a value of the element type.
  void ReadLeaf(CTokenResult& child, int32_t slot, int page, int e, int d)
  {
    child.type.dims = 0;
    switch (child.type.code) {
    case code::kArrayInt: child.type.code = code::kVarInt; break;
    case code::kArrayFloat: child.type.code = code::kVarFloat; break;
    case code::kArrayString: child.type.code = code::kVarString; break;
    case code::kArrayStruct: child.type.code = code::kVarStruct; break;
    case code::kArrayBool: child.type.code = code::kVarBool; break;
    // Codes without an element type end as an invalid child with code -1.
    default: child.type.code = -1; return;
    }
    if (child.type.code == code::kVarStruct) {
      child.page = slot;
      child.valid = ReadStruct(child, slot, d + 1);
      return;
    }
    const SPageSlots slots = Slots(page);
    DecodeSlot(child, slot, slots, page, e, d + 1);
  }

  // The innermost frame page running function f; -1 when none.
  int FramePageOf(int f)
  {
    // Frames count from the innermost outward, so for a recursive function the latest call is the
    // one found.
    const int depth = m_pages.GetCallDepth();
    for (int i = 0; i < depth; ++i) {
      const int page = m_pages.GetLocalPageAt(i);
      if (page >= 0 && m_pages.GetPageTypeNumber(page) == f) return page;
    }
    return -1;
  }

  bool ReadFrameSlot(CTokenResult& r, int f, int i, bool member)
  {
    int page = FramePageOf(f);
    if (page < 0) return false;
    // For a member the frame just leads to the object: f picks the frame, and i then counts slots
    // in the object's page.
    if (member) {
      page = m_pages.GetOwnerObject(page);
      if (page < 0) return false;
    }
    const SPageSlots slots = Slots(page);
    if (!slots.Valid() || !slots.Has(i)) return false;
    return DecodeSlot(r, slots.Int(i), slots, page, i, 0);
  }

  bool ReadGlobal(CTokenResult& r, int g)
  {
    const int page = m_pages.GetGlobalPage();
    const SPageSlots slots = Slots(page);
    if (!slots.Valid() || !slots.Has(g)) return false;
    const int c = r.type.code;
    // Any other declared type is refused before its slot is looked at.
    if (c == code::kVarInt || c == code::kVarFloat || c == code::kVarBool || c == code::kRefInt ||
        c == code::kRefFloat || c == code::kRefBool || c == code::kVarString || c == code::kRefString ||
        c == code::kVarStruct || c == code::kRefStruct || c == code::kDelegate || c == code::kRefDelegate ||
        IsArrayCode(c)) {
      // DecodeSlot has no case for a delegate reference, so it is decoded here and can be read as
      // a global but not as a local or member.
      if (c == code::kRefDelegate) {
        r.page = slots.Int(g);
        r.intValue = DelegateCount(r.page);
        r.valid = true;
        return true;
      }
      return DecodeSlot(r, slots.Int(g), slots, page, g, 0);
    }
    return false;
  }

  korv43vm::IVMDebugPage3& Pages() { return m_pages; }
  korv43vm::IVMDebugWexFile& Names() { return m_names; }

private:
  korv43vm::IVMDebugPage3& m_pages;
  korv43vm::IVMDebugWexFile& m_names;
  bool m_shallow;
};

// A missing name matches nothing; otherwise the bytes must be equal, so case counts.
bool SameName(const char* a, const std::string& b) { return a && b == a; }

// The declared type again, with zero or empty values: what a failed read leaves.
void KeepDeclaredType(CTokenResult& r, int type)
{
  // Copied first, because Reset clears the whole result, name and kind included.
  const std::string name = r.name;
  const int kind = r.kind;
  r.Reset();
  r.name = name;
  r.kind = kind;
  r.type.code = type;
}

bool Usable(const CDebugVM* context) { return context && context->pages && context->names; }

}  // namespace

namespace {
// Declared ahead because the two public forms below call it before its definition.
CTokenResult Resolve(const std::string& name, const CDebugVM* context, bool shallow);
}  // namespace

SVarSourceRecord ToVarSourceRecord(IDebugFileVarSource& s)
{
  SVarSourceRecord r;
  r.kind = s.GetA();
  r.startColumn = s.GetB();
  r.line = s.GetC();
  r.endColumn = s.GetD();
  r.typeCode = s.GetTypeCode();
  // Assigning a null pointer to a std::string is undefined, so absent texts leave the field empty.
  if (const char* n = s.GetName()) r.name = n;
  r.index = s.GetE();
  r.function = s.GetF();
  r.dims = s.GetG();
  if (const char* t = s.GetTypeName()) r.structName = t;
  r.intValue = s.GetI();
  r.floatValue = s.GetJ();
  if (const char* k = s.GetK()) r.text = k;
  return r;
}

CTokenResult ResolveVariable(const std::string& name, const CDebugVM* context) { return Resolve(name, context, false); }

CTokenResult ResolveVariableShallow(const std::string& name, const CDebugVM* context)
{
  return Resolve(name, context, true);
}

CTokenResult ReadArrayElement(const CTokenResult& array, int32_t i, const CDebugVM* context)
{
  // Refuses arrays that were read in full, whose elements are already in children.
  if (!array.elementsPending || !Usable(context)) return CTokenResult::Invalid();
  CReader reader(*context);
  const SPageSlots slots = reader.Slots(array.page);
  if (!slots.Valid() || !slots.Has(i)) return CTokenResult::Invalid();
  CTokenResult element;
  // Depth 0 is the depth at which ReadArray would handle the variable's own elements, so nested
  // values stop at the same level as in a full read.
  reader.ReadElement(array.type, slots, array.page, i, 0, element);
  return element;
}

namespace {

CTokenResult Resolve(const std::string& name, const CDebugVM* context, bool shallow)
{
  CTokenResult r;
  // Set before the first return so that the name is kept when nothing can be read.
  r.name = name;
  if (!Usable(context)) return r;
  CReader reader(*context, shallow);
  auto& pages = reader.Pages();
  auto& names = reader.Names();
  auto attempt = [&](int type, int kind, auto&& read) {
    // The type has to be in place before the read, which decodes by it. After a failure it is put
    // back without half-read values and the search goes on, so a name that is found but never
    // readable ends as an invalid result with the type last tried.
    KeepDeclaredType(r, type);
    if (!read()) {
      KeepDeclaredType(r, type);
      return false;
    }
    r.kind = kind;
    return true;
  };

  const int depth = pages.GetCallDepth();
  for (int i = 0; i < depth; ++i) {
    const int page = pages.GetLocalPageAt(i);
    const int f = pages.GetPageTypeNumber(page);
    const int vars = names.GetFunctionVarCount(f);
    for (int v = 0; v < vars; ++v) {
      if (!SameName(names.GetFunctionVarName(f, v), name)) continue;
      // A failed read does not end the search: a later variable of the same name, a member, an
      // outer frame or a global may still supply the value.
      if (attempt(names.GetFunctionVarType(f, v), 1, [&] { return reader.ReadFrameSlot(r, f, v, false); })) return r;
    }
    const int object = pages.GetOwnerObject(page);
    const int s = pages.GetPageStructNumber(object);
    // A negative struct number means there is no object to search, so the member loop is skipped.
    const int members = s < 0 ? 0 : names.GetStructMemberCount(s);
    for (int m = 0; m < members; ++m) {
      if (!SameName(names.GetStructMemberName(s, m), name)) continue;
      if (attempt(names.GetStructMemberType(s, m), 3, [&] { return reader.ReadFrameSlot(r, f, m, true); })) return r;
    }
  }
  const int globals = names.GetGlobalCount();
  for (int g = 0; g < globals; ++g) {
    if (!SameName(names.GetGlobalName(g), name)) continue;
    // The global's declaration number is also its slot in the global page.
    if (attempt(names.GetGlobalType(g), 0, [&] { return reader.ReadGlobal(r, g); })) return r;
  }
  return r;
}

}  // namespace

void CNameLookup::Bind(korv43vm::IVMDebugWexFile& names)
{
  // Remembered answers are tied to the names interface by its address and not to the name asked
  // for. One CNameLookup must therefore serve a single variable name; a second name would get the
  // first one's answers.
  if (m_bound == &names) return;
  m_bound = &names;
  m_global = -2;
  m_functions.clear();
  m_structs.clear();
}

int CNameLookup::Global(const std::string& name, korv43vm::IVMDebugWexFile& names, int& type)
{
  Bind(names);
  if (m_global == -2) {
    // Stored before the search so that a miss is remembered too and not searched for again.
    m_global = -1;
    const int globals = names.GetGlobalCount();
    for (int g = 0; g < globals && m_global < 0; ++g) {
      if (SameName(names.GetGlobalName(g), name)) m_global = g;
    }
    if (m_global >= 0) m_globalType = names.GetGlobalType(m_global);
  }
  // Has a meaning only when the returned index is not -1.
  type = m_globalType;
  return m_global;
}

bool CNameLookup::FunctionHas(int f, const std::string& name, korv43vm::IVMDebugWexFile& names)
{
  Bind(names);
  auto look = [&] {
    const int vars = names.GetFunctionVarCount(f);
    for (int v = 0; v < vars; ++v) {
      if (SameName(names.GetFunctionVarName(f, v), name)) return true;
    }
    return false;
  };
  // Numbers outside 0 to 4095 are not remembered, which keeps the table at 4096 bytes or less.
  if (f < 0 || f >= kKnownLimit) return look();
  if (size_t(f) >= m_functions.size()) m_functions.resize(size_t(f) + 1, -1);
  // Taken after the resize, which may move the table and would leave an earlier reference
  // dangling.
  int8_t& known = m_functions[size_t(f)];
  if (known < 0) known = look() ? 1 : 0;
  return known == 1;
}

bool CNameLookup::StructHas(int s, const std::string& name, korv43vm::IVMDebugWexFile& names)
{
  Bind(names);
  auto look = [&] {
    const int members = names.GetStructMemberCount(s);
    for (int m = 0; m < members; ++m) {
      if (SameName(names.GetStructMemberName(s, m), name)) return true;
    }
    return false;
  };
  // A frame without an object has no members that could shadow the global.
  if (s < 0) return false;
  if (s >= kKnownLimit) return look();
  if (size_t(s) >= m_structs.size()) m_structs.resize(size_t(s) + 1, -1);
  int8_t& known = m_structs[size_t(s)];
  if (known < 0) known = look() ? 1 : 0;
  return known == 1;
}

bool ReadIntArrayElement(const std::string& name, CNameLookup& lookup, SElementCache& cache, const CDebugVM* context,
                         int32_t i, int& code, int32_t& value)
{
  if (!Usable(context) || i < 0) return false;
  if (ReadKeptElement(cache, context, i, code, value)) return true;
  // A null data pointer marks the cache as empty, so any return below leaves nothing outdated
  // behind.
  cache.data = nullptr;
  korv43vm::IVMDebugPageChanges* const counted = context->PageChanges();
  // Taken before the search, so if the pages changed during it, the kept entry would already fail
  // its next check.
  const uint64_t changes = counted ? context->PageChangeCount() : 0;
  korv43vm::IVMDebugPage3& pages = *context->pages;
  korv43vm::IVMDebugWexFile& names = *context->names;
  // A local or member of any frame comes before the globals; an entry without a page (the
  // machine's bottom one) has neither.
  const int depth = pages.GetCallDepth();
  for (int d = 0; d < depth; ++d) {
    const int page = pages.GetLocalPageAt(d);
    if (page < 0) continue;
    // One local or member of this name is enough to give up, even if it could not be read; Resolve
    // then settles which variable counts.
    if (lookup.FunctionHas(pages.GetPageTypeNumber(page), name, names)) return false;
    if (lookup.StructHas(pages.GetPageStructNumber(pages.GetOwnerObject(page)), name, names)) return false;
  }
  int type;
  const int g = lookup.Global(name, names, type);
  if (g < 0) return false;
  if (type == code::kArrayInt || type == code::kRefArrayInt) {
    code = code::kVarInt;
  } else if (type == code::kArrayBool || type == code::kRefArrayBool) {
    code = code::kVarBool;
  } else {
    return false;
  }
  CReader reader(*context);
  const SPageSlots globals = reader.Slots(pages.GetGlobalPage());
  if (!globals.Valid() || !globals.Has(g)) return false;
  // The global's slot holds the page number of the array, not its data.
  const int array = globals.Int(g);
  // An element of a deeper array is an array itself.
  if (pages.GetRemainingDimensions(array) > 0) return false;
  const SPageSlots elements = reader.Slots(array);
  if (!elements.Valid() || !elements.Has(i)) return false;
  value = elements.Int(i);
  const size_t* size = counted ? counted->GetPageSizeCell(array) : nullptr;
  // Without a size cell the value is still returned, but nothing is kept, because ReadKeptElement
  // needs the cell to check the range.
  if (size) {
    cache.pages = context->pages;
    cache.names = context->names;
    cache.changes = changes;
    // The slot's address is kept, not just its content, so that assigning another array to the
    // global is noticed. Global 3 lies at byte 12.
    cache.globalSlot = globals.data + size_t(g) * 4;
    cache.array = array;
    cache.size = size;
    cache.data = elements.data;
    cache.code = code;
  }
  return true;
}

CTokenResult ReadVarSource(const SVarSourceRecord& record, const CDebugVM* context)
{
  CTokenResult r;
  r.name = record.name;
  r.kind = record.kind;
  r.type.code = record.typeCode;
  r.type.dims = record.dims;
  r.type.structName = record.structName;
  if (!context) return r;
  switch (record.kind) {
  case 0:
  case 1:
  case 3: {
    // Checked here and not at the top because constants need no pages or names.
    if (!Usable(context)) return r;
    CReader reader(*context);
    if (record.kind == 0) {
      // The result of the call is not needed: r.valid stays false after a failed read, and r keeps
      // the record's name and type.
      reader.ReadGlobal(r, record.index);
    } else {
      reader.ReadFrameSlot(r, record.function, record.index, record.kind == 3);
    }
    return r;
  }
  case 2: {
    // Constants come from the record alone, without touching the machine. Types other than int,
    // float, string and bool return r, still invalid.
    CTokenResult value;
    switch (record.typeCode) {
    case code::kVarInt: value = CTokenResult::Int(record.intValue); break;
    case code::kVarFloat: value = CTokenResult::Float(record.floatValue); break;
    case code::kVarString: value = CTokenResult::String(record.text); break;
    case code::kVarBool: value = CTokenResult::Bool(record.intValue != 0); break;
    default: return r;
    }
    // The maker returned a fresh result, so name and kind have to be set again.
    value.name = r.name;
    value.kind = 2;
    return value;
  }
  default: return r;
  }
}

}  // namespace debugger
