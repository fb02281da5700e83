/*
 * Turns the state of a running machine into one byte image and reads back the start of such an
 * image. WriteResumeImage indexes the program's functions and structs in a CResumeCodeMap, then an
 * ImageWriter walks the machine in a fixed order: header, current address, stacks, page table,
 * function names. Code addresses are stored with the name of the function around them, not just as
 * bare numbers. ReadResumeHeader takes signature, version, key and comments in the order All wrote
 * them, so the two must change together. It reports where the rest of the image begins.
 */
#include <algorithm>
#include <cstring>

#include "foundation/common/sjis.h"
#include "foundation/fileimage/byte_reader.h"
#include "vm/machine/notices.h"
#include "vm/save/resume_format.h"

namespace korv43vm {

// Builds the start list and both name indexes once. emplace leaves an entry already present for a
// name in place, so a later duplicate does not overwrite it. Null tables are skipped and add
// nothing.
CResumeCodeMap::CResumeCodeMap(const ProgramView& program) : m_program(program)
{
  if (program.functions) {
    m_functionCount = int32_t(program.functions->size());
    for (int32_t f = 0; f < m_functionCount; ++f) {
      const CFunction& fn = (*program.functions)[size_t(f)];
      // A function with a negative address has no code range, so it stays out of the start list
      // but can still be found by name.
      if (fn.address >= 0) m_starts.emplace_back(fn.address, f);
      m_functionNames.emplace(fn.name, f);
    }
  }
  // Equal starts keep the lower function number first; FunctionAt takes the last one.
  std::stable_sort(m_starts.begin(), m_starts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  if (program.structs) {
    m_structCount = int32_t(program.structs->size());
    for (int32_t s = 0; s < m_structCount; ++s) m_structNames.emplace((*program.structs)[size_t(s)].name, s);
  }
}

// Finds the function whose start is the nearest at or below the offset. With starts 0, 40 and 90,
// offset 40 gives the function at 40 and 95 the one at 90; no end is checked, so any offset past
// the last start belongs to the last function. An offset before the first start gives -1.
int32_t CResumeCodeMap::FunctionAt(int32_t offset) const
{
  auto it =
      std::upper_bound(m_starts.begin(), m_starts.end(), offset, [](int32_t v, const auto& e) { return v < e.first; });
  if (it == m_starts.begin()) return -1;
  return std::prev(it)->second;
}

int32_t CResumeCodeMap::FunctionNamed(std::string_view name) const
{
  auto it = m_functionNames.find(name);
  return it == m_functionNames.end() ? -1 : it->second;
}

int32_t CResumeCodeMap::StructNamed(std::string_view name) const
{
  auto it = m_structNames.find(name);
  return it == m_structNames.end() ? -1 : it->second;
}

// The range test comes before the table is dereferenced. The result points into the program's own
// function table, nothing is copied.
const CFunction* CResumeCodeMap::Function(int32_t n) const
{
  return n >= 0 && n < m_functionCount ? &(*m_program.functions)[size_t(n)] : nullptr;
}

namespace {

// Each method answers true to continue, so calls chain with && and stop at the first false. Plain
// writes always answer true; the one source of failure is Address, when no function covers the
// offset.
class ImageWriter {
public:
  // Appends to `out`, whose capacity a caller may keep from an earlier image.
  ImageWriter(CHelvoVM& vm, const CResumeCodeMap& code, std::vector<uint8_t>& out) : m_vm(vm), m_code(code), m_out(out)
  {
    m_out.clear();
  }

  bool Bytes(const void* bytes, size_t n)
  {
    // Leaving early keeps memcpy away from the possibly null pointer of an empty block.
    if (n == 0) return true;
    // The old size is kept as an index, since resize may move the buffer and a pointer taken
    // earlier would dangle.
    const size_t at = m_out.size();
    m_out.resize(at + n);
    std::memcpy(m_out.data() + at, bytes, n);
    return true;
  }
  bool Int(int32_t v) { return Bytes(&v, 4); }
  // The terminating zero goes along: "abc" takes four bytes, an empty text one.
  bool Text(const std::string& s) { return Bytes(s.c_str(), s.size() + 1); }
  // A string_view need not end in a zero, so the terminator is written separately.
  bool Name(std::string_view s) { return Bytes(s.data(), s.size()) && Bytes("", 1); }

  // A negative address is stored as the bare number. Any other is followed by function name,
  // distance from the function's start and the function's crc: address 130 in a function starting
  // at 100 is written as 130, name, 30, crc.
  bool Address(int32_t a)
  {
    if (!Int(a)) return false;
    if (a < 0) return true;
    const int32_t f = m_code.FunctionAt(a);
    if (f < 0) {
      notices::ShowMessage(common::SJIS("ＩＰ変換に失敗しました"));
      return false;
    }
    const CFunction& fn = *m_code.Function(f);
    return Name(fn.name) && Int(a - fn.address) && Int(int32_t(fn.crc));
  }

  bool Stack(const CFrameColumn& s)
  {
    if (!Int(s.Count())) return false;
    for (int i = 0; i < s.Count(); ++i)
      if (!Int(s.At(i))) return false;
    return true;
  }

  // A number outside the table, such as -1 for a struct without constructor, gives an empty text,
  // so the field is present in either case.
  std::string FunctionName(int32_t f) const
  {
    const CFunction* fn = m_code.Function(f);
    return fn ? std::string(fn->name) : std::string();
  }
  std::string StructName(int32_t s) const
  {
    return s >= 0 && s < m_code.StructCount() ? std::string((*m_code.Program().structs)[size_t(s)].name)
                                                     : std::string();
  }

  bool SlotTypes(const CPage& p)
  {
    if (!Int(int32_t(p.SlotTypes().size()))) return false;
    for (int32_t t : p.SlotTypes())
      if (!Int(t)) return false;
    return true;
  }

  // Writes kind, reference count and serial, then fields that depend on the kind, then data size
  // and raw data. A missing page is the single number -1, which stands where the kind would be.
  bool Page(const CPage* p)
  {
    if (!p) return Int(-1);
    if (!Int(p->Kind()) || !Int(p->RefCount()) || !Int(p->Serial())) return false;
    bool ok = true;
    switch (p->Kind()) {
    case kPageGlobal: ok = Int(-1) && SlotTypes(*p); break;
    case kPageLocal: ok = Text(FunctionName(p->TypeNumber())) && SlotTypes(*p) && Int(p->OwnerObject()); break;
    case kPageString: ok = Int(0); break;
    case kPageArray:
      ok = Int(p->RemainingDims()) && Int(p->ElementTypeField()) && Text(StructName(p->ElementStruct())) &&
           Int(p->Rank()) && Int(p->Allocated() ? 1 : 0);
      break;
    case kPageStruct: {
      // Struct pages number their type after all functions: with 500 functions, type 503 is struct
      // 3. The 64-bit difference cannot overflow, and a result outside the struct table becomes
      // -1, which leaves the names empty.
      const int64_t index = int64_t(p->TypeNumber()) - m_code.FunctionCount();
      const int32_t s = index >= 0 && index < m_code.StructCount() ? int32_t(index) : -1;
      int32_t ctor = -1, dtor = -1;
      if (s >= 0) {
        ctor = (*m_code.Program().structs)[size_t(s)].constructor;
        dtor = (*m_code.Program().structs)[size_t(s)].destructor;
      }
      ok = Text(FunctionName(ctor)) && Text(FunctionName(dtor)) && Int(0) && Text(StructName(s)) && SlotTypes(*p);
      break;
    }
    // Other kinds have no fields of their own; their head and data are still written.
    default: break;
    }
    const CPageData& d = p->Data();
    return ok && Int(int32_t(d.Size())) && Bytes(d.Bytes(), d.Size());
  }

  bool All(const std::string& key, const std::vector<std::string>& comments)
  {
    // Four bytes take in the literal's zero, so the signature reads back as a C string.
    if (!Bytes("RSM", 4) || !Int(kResumeVersion) || !Text(key)) return false;
    if (!Int(int32_t(comments.size()))) return false;
    for (const auto& c : comments)
      if (!Text(c)) return false;
    if (!Address(m_vm.Offset()) || !Int(0)) return false;
    CValueStack& values = m_vm.Stack();
    if (!Int(int32_t(values.Depth()))) return false;
    for (size_t i = 0; i < values.Depth(); ++i)
      if (!Int(values[i])) return false;
    if (!Stack(m_vm.LocalPageStack()) || !Stack(m_vm.FrameKindStack()) || !Stack(m_vm.StructPageStack())) return false;
    const CFrameColumn& returns = m_vm.ReturnStack();
    if (!Int(returns.Count())) return false;
    // Return addresses go through Address rather than Stack, so one that lies in no function fails
    // the whole image.
    for (int i = 0; i < returns.Count(); ++i)
      if (!Address(returns.At(i))) return false;
    const auto& frames = m_vm.DelegateCallFrames();
    if (!Int(int32_t(frames.size()))) return false;
    for (const auto& f : frames)
      if (!Int(f.page) || !Int(f.next) || !Int(f.count)) return false;
    CPageManager& pages = m_vm.Pages();
    if (!Int(m_vm.GlobalPageNumber()) || !Int(0) || !Int(0) || !Int(pages.SerialCounter())) return false;
    if (!Int(int32_t(pages.TableSize()))) return false;
    // Empty table entries are written too, so an entry's position in the image equals its page
    // number.
    for (size_t n = 0; n < pages.TableSize(); ++n)
      if (!Page(pages.GetPage(int32_t(n)))) return false;
    if (!Int(m_code.FunctionCount())) return false;
    // Names are written in number order, so the position in this list is the function number used
    // by this program.
    for (int32_t f = 0; f < m_code.FunctionCount(); ++f)
      if (!Name(m_code.Function(f)->name)) return false;
    return true;
  }

private:
  CHelvoVM& m_vm;
  const CResumeCodeMap& m_code;
  std::vector<uint8_t>& m_out;
};

}  // namespace

bool WriteResumeImage(CHelvoVM& vm, const std::string& key, const std::vector<std::string>& comments,
                      std::vector<uint8_t>& image)
{
  CResumeCodeMap code(vm.Program());
  ImageWriter writer(vm, code, image);
  if (!writer.All(key, comments)) {
    // Bytes written before the failure are dropped, so the caller never holds half an image.
    image.clear();
    return false;
  }
  return true;
}

// version is filled before the key is compared, and comments may be partly filled when a later
// read fails, so the outputs count only when the result is true.
bool ReadResumeHeader(std::span<const uint8_t> image, const std::string& key, int32_t& version,
                      std::vector<std::string>& comments, size_t& rest)
{
  fileimage::CByteReader in(image);
  std::string text;
  if (!in.CString(text, "signature") || text != "RSM") return false;
  if (!in.I32(version, "version") || version < 0 || version > kResumeVersion) return false;
  if (!in.CString(text, "key") || text != key) return false;
  comments.clear();
  // Images below this version hold no comment list; comments then stays empty and the rest starts
  // right after the key.
  if (version >= kResumeCommentVersion) {
    int32_t count = 0;
    if (!in.I32(count, "comment count")) return false;
    // Each line takes at least its zero byte.
    if (count > 0 && !in.CheckCount(uint64_t(count), 1, "comment count")) return false;
    for (int32_t i = 0; i < count; ++i) {
      if (!in.CString(text, "comment")) return false;
      comments.push_back(text);
    }
  }
  rest = in.Position();
  return true;
}

}  // namespace korv43vm
