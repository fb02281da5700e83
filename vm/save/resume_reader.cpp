#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

#include "foundation/common/sjis.h"
#include "foundation/fileimage/byte_reader.h"
#include "vm/image/text_view.h"
#include "vm/machine/text.h"
#include "vm/save/resume_format.h"

namespace korv43vm {
namespace {

int32_t Word(const uint8_t* p)
{
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

}  // namespace

// Reads one snapshot of any version into a state built aside. Every count is checked
// against the bytes left before anything is sized from it.
class CResumeBuilder::Reader {
public:
  Reader(CHelvoVM& vm, std::span<const uint8_t> image, CResumeState& state, CResumeError& error)
      : m_vm(vm), m_code(vm.Program()), m_in(image), m_state(state), m_error(error), m_image(image)
  {
  }

  bool Int(int32_t& v, const char* field) { return m_in.I32(v, field); }
  bool Text(std::string& s, const char* field) { return m_in.CString(s, field); }
  // A text as a view of the image, which outlives the read.
  bool Text(std::string_view& s, const char* field) { return ReadTextView(m_in, s, field); }
  // Consecutive words taken as one block when the image holds them all, so a page pays
  // one bounds check for its fixed fields; a short image falls back to reading them one
  // by one, which names the field where it ends.
  bool Ints(int32_t& a, const char* aField, int32_t& b, const char* bField)
  {
    if (const uint8_t* p = Block(8)) {
      a = Word(p);
      b = Word(p + 4);
      return true;
    }
    return Int(a, aField) && Int(b, bField);
  }
  bool Ints(int32_t& a, const char* aField, int32_t& b, const char* bField, int32_t& c, const char* cField)
  {
    if (const uint8_t* p = Block(12)) {
      a = Word(p);
      b = Word(p + 4);
      c = Word(p + 8);
      return true;
    }
    return Int(a, aField) && Int(b, bField) && Int(c, cField);
  }
  // The next n bytes, taken, when the image holds them all; else null, with nothing taken.
  const uint8_t* Block(size_t n)
  {
    if (!m_in.Ok() || m_in.Remaining() < n) return nullptr;
    const uint8_t* p = m_image.data() + m_in.Position();
    return m_in.Skip(n, "block") ? p : nullptr;
  }
  // A count of items of at least `itemBytes` each that the rest of the image can hold.
  bool Count(int32_t& n, size_t itemBytes, const char* field)
  {
    if (!Int(n, field)) return false;
    if (n < 0) return m_in.Fail(field, "negative");
    return m_in.CheckCount(uint64_t(n), itemBytes, field);
  }

  bool Address(int32_t& a)
  {
    if (!Int(a, "code address")) return false;
    if (a < 0 || m_state.version <= 3) return true;
    std::string_view name;
    int32_t offset = 0, crc = 0;
    if (!Text(name, "function name") || !Ints(offset, "code offset", crc, "function checksum")) return false;
    const CFunction* fn = m_code.Function(m_code.FunctionNamed(name));
    if (!fn) return false;
    if (fn->crc != uint32_t(crc)) {
      m_error.kind = 1;
      m_error.text =
          FormatText("%s 元CRC %08x セーブデータCRC %08x", NameText(fn->name), unsigned(fn->crc), unsigned(crc));
      return false;
    }
    a = fn->address + offset;
    return true;
  }

  bool IntStack(CIntStack& s, bool addresses)
  {
    int32_t n = 0;
    if (!Count(n, 4, "stack depth")) return false;
    if (n > CIntStack::kCapacity) return m_in.Fail("stack depth", "above the stack's capacity");
    s.Clear();
    for (int32_t i = 0; i < n; ++i) {
      int32_t v = 0;
      if (!(addresses ? Address(v) : Int(v, "stack cell")) || !s.Push(v)) return false;
    }
    return true;
  }

  // The slot type cells stay in the image; the record keeps their count.
  bool SlotTypes(const uint8_t*& cells, uint32_t& count)
  {
    int32_t n = 0;
    if (!Count(n, 4, "slot count")) return false;
    // The count was checked against the bytes left, so the cells are there.
    std::span<const uint8_t> taken;
    if (!m_in.Take(size_t(n) * 4, taken, "slot type")) return false;
    cells = taken.data();
    count = uint32_t(n);
    return true;
  }

  // A number stored by old versions, or a name looked up by new ones.
  bool FunctionRef(int32_t& f)
  {
    if (m_state.version <= 4) return Int(f, "function number");
    std::string_view name;
    if (!Text(name, "function name")) return false;
    f = name.empty() ? -1 : m_code.FunctionNamed(name);
    return name.empty() || f >= 0;
  }

  // The text at c: the first byte after its 0, null when the image ends first.
  static const uint8_t* AfterText(const uint8_t* c, const uint8_t* end)
  {
    if (c < end && *c == 0) return c + 1;
    const size_t length = fileimage::UpToNul(std::span<const uint8_t>(c, size_t(end - c)));
    return length == size_t(end - c) ? nullptr : c + length + 1;
  }

  // Free numbers, texts, arrays and struct objects of current snapshots, read in one
  // go with the checks Page makes. A page of another kind, or one that fails any check,
  // is left for Page, which reads it again field by field and names what is wrong.
  bool QuickPage(CResumePage& p)
  {
    if (!m_in.Ok()) return false;
    const uint8_t* const begin = m_image.data() + m_in.Position();
    const uint8_t* const end = m_image.data() + m_image.size();
    if (end - begin < 4) return false;
    const int32_t kind = Word(begin);
    if (kind == -1) {
      p.kind = -1;
      return m_in.Skip(4, "page kind");
    }
    if (end - begin < 20) return false;
    const uint8_t* c = begin + 12;
    CResumePage::Plain plain;
    CResumePage::Array array{-1, -1, -1, -1};
    uint32_t slots = 0;
    bool allocated = false;
    switch (kind) {
    case kPageString:
      c += 4;  // an unused word
      break;
    case kPageArray: {
      array.remainingDims = Word(c);
      array.elementType = Word(c + 4);
      const uint8_t* name = c + 8;
      c = AfterText(name, end);
      if (!c || end - c < 12) return false;
      const std::string_view text(reinterpret_cast<const char*>(name), size_t(c - name - 1));
      array.elementStruct = text.empty() ? -1 : StructNamed(text);
      array.rank = Word(c);
      allocated = Word(c + 4) != 0;
      c += 8;
      break;
    }
    case kPageStruct: {
      c = AfterText(c, end);         // constructor
      if (c) c = AfterText(c, end);  // destructor
      if (!c || end - c < 4) return false;
      const uint8_t* name = c + 4;  // after an unused word
      c = AfterText(name, end);
      if (!c || end - c < 8) return false;
      const int32_t s = StructNamed(std::string_view(reinterpret_cast<const char*>(name), size_t(c - name - 1)));
      const int32_t count = Word(c);
      c += 4;
      if (s < 0 || count < 0 || uint64_t(count) * 4 > uint64_t(end - c - 4)) return false;
      plain.typeNumber = m_code.FunctionCount() + s;
      slots = uint32_t(count);
      c += size_t(count) * 4;
      break;
    }
    default: return false;
    }
    // c is at the page size, which the checks above left room for.
    const int32_t bytes = Word(c);
    c += 4;
    if (bytes < 0 || (kind == kPageString ? bytes == 0 : bytes % 4 != 0) || end - c < bytes) return false;
    if (kind == kPageString && c[bytes - 1] != 0) return false;
    if (!m_in.Skip(size_t(c + bytes - begin), "page data")) return false;
    DrawSerial();  // a new page draws one, though the stored serial replaces it
    p.data = c;
    p.size = uint32_t(bytes);
    p.slotCount = slots;
    p.slotGap = slots > 0 ? 4 : 0;  // the page size word
    p.refs = Word(begin + 4);
    p.serial = Word(begin + 8);
    if (kind == kPageArray)
      p.array = array;
    else
      p.plain = plain;
    p.kind = int8_t(kind);
    p.allocated = allocated;
    return true;
  }

  bool Page(CResumePage& p)
  {
    int32_t kind = 0, refs = 1, serial = 0;
    // A used number's kind, references and serial are taken as one block; a free number
    // is the kind word alone, so the block is taken only when the kind ahead is not -1.
    const bool head =
        m_state.version >= 9 && m_in.Ok() && m_in.Remaining() >= 12 && Word(m_image.data() + m_in.Position()) != -1;
    if (head ? !Ints(kind, "page kind", refs, "page references", serial, "page serial") : !Int(kind, "page kind"))
      return false;
    if (kind == -1) {
      p.kind = -1;
      return true;
    }
    if (kind < kPageGlobal || kind > kPageDelegate) return false;
    if (m_state.version >= 9) {
      if (!head && !Ints(refs, "page references", serial, "page serial")) return false;
    } else if (m_state.version >= 1 && !Int(refs, "page references")) {
      return false;
    }
    DrawSerial();  // a new page draws one, though the stored serial replaces it
    // The record may hold a page of an earlier read: every field is written below.
    CResumePage::Plain plain;
    CResumePage::Array array{-1, -1, -1, -1};
    const uint8_t* cells = nullptr;
    uint32_t slots = 0;
    int32_t ignored = 0, bytes = 0, allocated = 0;
    // Kinds whose fixed words run up to the page size read it in the same block.
    bool sized = false;
    switch (kind) {
    case kPageGlobal:
      if (!Int(ignored, "unused word") || !SlotTypes(cells, slots)) return false;
      plain.typeNumber = m_code.FunctionCount() + m_code.StructCount();
      break;
    case kPageLocal:
      if (!FunctionRef(plain.typeNumber) || !SlotTypes(cells, slots)) return false;
      if (m_state.version >= 8 && !Int(plain.ownerObject, "page owner")) return false;
      break;
    case kPageString:
      if (!Ints(ignored, "unused word", bytes, "page size")) return false;
      sized = true;
      break;
    case kPageArray:
      if (!Ints(array.remainingDims, "array dimensions left", array.elementType, "array element type")) return false;
      if (m_state.version <= 4) {
        if (!Int(array.elementStruct, "array element struct")) return false;
      } else {
        std::string_view name;
        if (!Text(name, "array element struct")) return false;
        array.elementStruct = name.empty() ? -1 : StructNamed(name);
      }
      if (!Ints(array.rank, "array rank", allocated, "array allocated flag", bytes, "page size")) return false;
      sized = true;
      break;
    case kPageStruct:
      if (m_state.version <= 4) {
        if (!Int(ignored, "unused word") || !Int(ignored, "unused word")) return false;
        if (m_state.version >= 2 && !Int(ignored, "unused word")) return false;
        if (!Int(plain.typeNumber, "struct type number")) return false;
        // A struct of this program: the writer works out the struct from the number.
        const int64_t s = int64_t(plain.typeNumber) - m_code.FunctionCount();
        if (s < 0 || s >= m_code.StructCount()) return m_in.Fail("struct type number", "not a struct of the program");
      } else {
        std::string_view ctor, dtor, name;
        if (!Text(ctor, "struct constructor") || !Text(dtor, "struct destructor") || !Int(ignored, "unused word") ||
            !Text(name, "struct name"))
          return false;
        const int32_t s = StructNamed(name);
        if (s < 0) return false;
        plain.typeNumber = m_code.FunctionCount() + s;
      }
      if (!SlotTypes(cells, slots)) return false;
      break;
    default: break;
    }
    if (!sized && !Int(bytes, "page size")) return false;
    if (bytes < 0) return m_in.Fail("page size", "negative");
    // Slot pages hold whole cells, delegate lists whole entries, texts their zero byte.
    if (kind == kPageDelegate ? bytes % int32_t(sizeof(DelegateEntry)) != 0 : kind != kPageString && bytes % 4 != 0)
      return false;
    std::span<const uint8_t> data;
    if (!m_in.Take(size_t(bytes), data, "page data")) return false;
    if (kind == kPageString && (bytes == 0 || data.back() != 0)) return false;
    p.data = data.data();
    p.size = uint32_t(bytes);
    p.slotCount = slots;
    // At most the page size and owner words lie between the slot types and the data.
    p.slotGap = slots > 0 ? uint8_t(data.data() - (cells + size_t(slots) * 4)) : 0;
    p.refs = refs;
    p.serial = serial;
    if (kind == kPageArray)
      p.array = array;
    else
      p.plain = plain;
    p.kind = int8_t(kind);
    p.allocated = allocated != 0;
    return true;
  }

  // Pages of one struct type tend to follow each other, so the last name looked up is
  // kept with its number.
  int32_t StructNamed(std::string_view name)
  {
    if (!m_lastStructName.data() || name != m_lastStructName) {
      m_lastStruct = m_code.StructNamed(name);
      m_lastStructName = name;
    }
    return m_lastStruct;
  }

  int32_t DrawSerial()
  {
    int32_t& c = m_state.serialCounter;
    if (c >= CPageManager::kSerialLimit || c < 1) c = 1;
    return c++;
  }

  bool FunctionTable()
  {
    int32_t n = 0;
    if (!Count(n, 1, "function table count")) return false;
    std::vector<int32_t>& renumber = m_state.functionRenumber;
    renumber.assign(size_t(n), 0);
    for (int32_t i = 0; i < n; ++i) {
      std::string_view name;
      if (!Text(name, "function table name")) return false;
      const int32_t f = m_code.FunctionNamed(name);
      renumber[size_t(i)] = f < 0 ? 0 : f;
    }
    m_state.renumberFunctions = true;
    return true;
  }

  bool CurrentPagesExist()
  {
    auto exists = [&](int32_t n) { return uint32_t(n) < m_state.pages.size() && m_state.pages[size_t(n)].kind != -1; };
    const CIntStack& locals = m_state.localPages;
    if (locals.Count() > 0 && locals.Top() != -1 && !exists(locals.Top())) {
      m_error.text = FormatText("ローカルページ【 %d 】の取得に失敗しました", locals.Top());
      return false;
    }
    const CIntStack& structs = m_state.structPages;
    if (structs.Count() > 0 && !exists(structs.Top())) {
      m_error.text = FormatText("構造体ページ【 %d 】の取得に失敗しました", structs.Top());
      return false;
    }
    return true;
  }

  bool All(const std::string& key)
  {
    size_t rest = 0;
    if (!ReadResumeHeader(m_image, key, m_state.version, m_state.comments, rest) || !m_in.Skip(rest, "header"))
      return false;
    const int32_t v = m_state.version;
    int32_t reserved = 0;
    if (!Address(m_state.ip) || !Int(reserved, "reserved word")) return false;
    if (m_state.ip < 0 || uint32_t(m_state.ip) >= m_vm.CodeSize()) return false;
    int32_t n = 0;
    if (!Count(n, 4, "value stack depth")) return false;
    m_state.values.resize(size_t(n));
    for (int32_t& value : m_state.values)
      if (!Int(value, "value stack cell")) return false;
    if (v <= 3 && !IntStack(m_state.returns, false)) return false;
    if (!IntStack(m_state.localPages, false) || !IntStack(m_state.frameKinds, false) ||
        !IntStack(m_state.structPages, false))
      return false;
    if (v >= 4 && !IntStack(m_state.returns, true)) return false;
    if (v >= 11) {
      if (!Count(n, 12, "delegate frame count")) return false;
      m_state.delegateFrames.resize(size_t(n));
      for (auto& f : m_state.delegateFrames)
        if (!Int(f.page, "delegate frame page") || !Int(f.next, "delegate frame next") ||
            !Int(f.count, "delegate frame count"))
          return false;
    }
    int32_t pairs = 0;
    if (!Int(m_state.globalPage, "global page") || !Int(reserved, "reserved word") || !Count(pairs, 8, "pair count") ||
        !m_in.Skip(size_t(pairs) * 8, "pairs"))
      return false;
    m_state.serialCounter = 1;
    if (v >= 9 && !Int(m_state.serialCounter, "serial counter")) return false;
    if (!Count(n, 4, "page count")) return false;
    m_state.pages.resize(size_t(n));
    m_state.usedPages = 0;
    const bool quick = v >= 9;
    for (auto& page : m_state.pages) {
      if (!(quick && QuickPage(page)) && !Page(page)) return false;
      m_state.usedPages += page.kind != -1;
    }
    if (v >= 6 && !FunctionTable()) return false;
    return CurrentPagesExist();
  }

  const fileimage::ReadError& ReadFailure() const { return m_in.Error(); }

private:
  CHelvoVM& m_vm;
  CResumeCodeMap m_code;
  fileimage::CByteReader m_in;
  CResumeState& m_state;
  CResumeError& m_error;
  std::span<const uint8_t> m_image;
  std::string_view m_lastStructName;
  int32_t m_lastStruct = -1;
};

bool CResumeBuilder::Read(CHelvoVM& vm, std::span<const uint8_t> image, const std::string& key, CResumeState& state,
                          CResumeError& error)
{
  error = {};
  Reader reader(vm, image, state, error);
  const bool ok = reader.All(key);
  error.read = reader.ReadFailure();
  return ok;
}

void CResumeBuilder::Commit(CHelvoVM& vm, CResumeState& state)
{
  vm.m_ip = vm.m_codeStart + state.ip;
  vm.m_stack.Restore(state.values);
  vm.m_frames.Locals().Assign(state.localPages);
  vm.m_frames.Kinds().Assign(state.frameKinds);
  vm.m_frames.Objects().Assign(state.structPages);
  vm.m_frames.Returns().Assign(state.returns);
  vm.m_delegateFrames = std::move(state.delegateFrames);

  CPageManager& pages = vm.m_pages;
  pages.NotePageChange();
  // The new table is built in the old one's storage. Old page objects go to the new pages
  // in table order, then pooled ones, then new ones: first the old objects are moved to
  // the front in order, the pooled and new ones appended after them, then each is moved
  // back to its page's row from the last row down, which never overwrites an object
  // still to be placed (the k-th used page has a row number of at least k), and made
  // that page there.
  std::vector<CPage*>& table = pages.m_table;
  size_t objects = 0;
  for (CPage* p : table)
    if (p) table[objects++] = p;
  const size_t used = state.usedPages;
  for (size_t i = used; i < objects; ++i) delete table[i];
  objects = std::min(objects, used);
  table.resize(state.pages.size(), nullptr);
  for (size_t i = objects; i < used; ++i) table[i] = pages.m_cache.Get(kPageGlobal, 0).release();
  for (size_t n = table.size(), next = used; n-- > 0;) {
    const CResumePage& r = state.pages[n];
    if (r.kind == -1) {
      table[n] = nullptr;
      continue;
    }
    CPage* p = table[n] = table[--next];
    // As a new page: every attribute set from the record, no views; only the object and
    // the capacity of its buffers are kept.
    p->m_kind = r.kind;
    p->m_refCount = r.refs;
    p->m_serial = r.serial;
    p->m_sharedTypes = nullptr;
    p->m_renewableAs = -1;
    p->m_noPageSlots = false;
    p->m_allocated = r.allocated;
    if (r.kind == kPageArray) {
      p->m_typeNumber = -1;
      p->m_ownerObject = -1;
      p->m_remainingDims = r.array.remainingDims;
      p->m_elementType = r.array.elementType;
      p->m_elementStruct = r.array.elementStruct;
      p->m_rank = r.array.rank;
    } else {
      p->m_typeNumber = r.plain.typeNumber;
      p->m_ownerObject = r.plain.ownerObject;
      p->m_remainingDims = -1;
      p->m_elementType = -1;
      p->m_elementStruct = -1;
      p->m_rank = -1;
    }
    // Most pages have no views, which one pass over the five pointers tells.
    bool views = false;
    for (const auto& view : p->m_views) views |= view != nullptr;
    if (views)
      for (auto& view : p->m_views) view.reset();
    // A buffer of the right size is kept as it is; its cells are overwritten next.
    const size_t slots = r.slotCount;
    if (p->m_slotTypes.size() != slots) p->m_slotTypes.resize(slots);
    if (slots > 0) {
      if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p->m_slotTypes.data(), r.SlotTypes(), slots * 4);
      } else {
        const uint8_t* c = r.SlotTypes();
        for (int32_t& t : p->m_slotTypes) {
          t = Word(c);
          c += 4;
        }
      }
    }
    // Every byte is written next, so the old bytes need not be kept.
    if (!p->m_data.Memory().ResizeForOverwrite(r.size)) throw std::bad_alloc();
    if (r.size > 0) std::memcpy(p->m_data.Bytes(), r.data, r.size);
    if (r.kind == kPageDelegate && state.renumberFunctions) {
      const std::vector<int32_t>& renumber = state.functionRenumber;
      int32_t* entries = p->m_data.Slots();
      for (int32_t e = 0; e < p->DelegateCount(); ++e) {
        int32_t& f = entries[e * 3 + 1];
        f = f >= 0 && size_t(f) < renumber.size() ? renumber[size_t(f)] : 0;
      }
    }
  }
  pages.m_cache = CPageCache(&pages);
  pages.RebuildFreeNumbers();
  pages.m_serialCounter = state.serialCounter;
  pages.m_globalPage = state.globalPage;
  vm.m_globalPageNo = state.globalPage;

  vm.SetCurrentLocalPage();
  vm.SetCurrentStructPage();
}

}  // namespace korv43vm
