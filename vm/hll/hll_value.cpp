// Typed value records: popping, conversion, cell access, pushing and write-back.
#include "vm/hll/hll_value.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "foundation/math/float_to_int.h"
#include "vm/hll/active_machine.h"
#include "vm/image/type_codes.h"
#include "vm/memory/int_stack.h"
#include "vm/views/page_views.h"

namespace korv43vm {

namespace {

// Page numbers are resolved against the machine that is current at the time of the call, so a
// record must be used under the same machine it was filled from.
CPageManager* Pages() { return hll::Active().pages; }

CPage* PageOf(int32_t number)
{
  CPageManager* pages = Pages();
  return pages ? pages->GetPage(number) : nullptr;
}

int32_t* CellOf(int32_t page, int32_t slot)
{
  CPage* p = PageOf(page);
  // The unsigned compare also refuses negative slots: -1 becomes 4294967295, which is beyond the
  // slot count.
  if (!p || uint32_t(slot) >= p->SlotCount()) return nullptr;
  return p->Data().Slots() + slot;
}

const char* TextOf(int32_t page)
{
  CPage* p = PageOf(page);
  if (!p || p->Kind() != kPageString) return nullptr;
  return p->GetString();
}

// Cells keep floats as raw bits, so 1.0f is stored as 1065353216. Copying the bytes avoids reading
// an int through a float pointer.
float BitsToFloat(int32_t bits)
{
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

int32_t FloatToBits(float f)
{
  int32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

// "%d" read as scanf does: white space skipped, the longest valid prefix, 0 for none.
int32_t ScanInt(const char* text)
{
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(text, &end, 10);
  if (end == text) return 0;
  // Only the low 32 bits are kept, so "4294967295" gives -1. Text beyond 64 bits is first clamped
  // by strtoll: a huge positive number also ends as -1, a huge negative one as 0.
  return int32_t(uint32_t(uint64_t(v)));
}

float ScanFloat(const char* text)
{
  char* end = nullptr;
  float v = std::strtof(text, &end);
  return end == text ? 0.0f : v;
}

std::string FormatInt(int32_t v)
{
  // The longest value, -2147483648, needs 11 characters and the terminator, so 16 bytes are
  // enough.
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", v);
  return buf;
}

std::string FormatFloat(float f)
{
  // The first call only measures. "%f" writes large values out in full, up to 46 characters for
  // the largest finite float, so a small fixed buffer would not do.
  int n = std::snprintf(nullptr, 0, "%f", double(f));
  std::string s(size_t(n > 0 ? n : 0), '\0');
  std::snprintf(s.data(), s.size() + 1, "%f", double(f));
  return s;
}

// The record holding the new string page n; type -1 when none was made (n below 0).
void HoldString(CHLLValue& v, int32_t n)
{
  if (n < 0) {
    v.type = -1;
    return;
  }
  v.type = kTypeString;
  v.page = n;
  v.slot = 0;
}

// Element count of an array page, 0 when unallocated.
uint32_t ElementCount(const CPage* p) { return p->Allocated() ? p->SlotCount() : 0; }

}  // namespace

// --- building

bool CHLLValue::PopArg(int32_t t, CValueStack& stack)
{
  type = t;
  value = page = slot = 0;
  bool ok = true;
  if (t == kTypeInt || t == kTypeFloat || t == kTypeBool) {
    ok = stack.Pop(&value);
  } else if (IsTwoSlotReference(t)) {
    // The slot lies on top of the page number. The depth is checked first, so that with a single
    // cell left neither is popped and the stack stays as it was.
    ok = stack.Depth() >= 2 && stack.Pop(&slot) && stack.Pop(&page);
  } else if (IsPageTypeCode(t)) {
    ok = stack.Pop(&page);
  } else if (t != kTypeVoid) {
    ok = false;
  }
  if (!ok) {
    // Type -1 marks a record that holds nothing, so the guard's later Release leaves the page
    // count alone.
    type = -1;
    return false;
  }
  // A by-value page comes with the count its stack cell held, which the record takes over. A
  // reference gets an extra count here, to balance the one that Release gives back.
  if (IsRefTypeCode(t)) {
    if (CPageManager* pages = Pages(); pages && pages->GetPage(page)) pages->AddRef(page);
  }
  return true;
}

// Like the other plain setters, this overwrites the record without releasing a page it held
// before.
void CHLLValue::SetInt(int32_t v)
{
  type = kTypeInt;
  value = v;
}

void CHLLValue::SetFloat(float f)
{
  type = kTypeFloat;
  value = FloatToBits(f);
}

void CHLLValue::SetBool(bool b)
{
  type = kTypeBool;
  value = b ? 1 : 0;
}

void CHLLValue::SetVoid() { type = kTypeVoid; }

void CHLLValue::SetString(const char* text)
{
  CPageManager* pages = Pages();
  // Null text is stored as an empty string; with no machine the record becomes invalid.
  HoldString(*this, pages ? pages->CreateStringPage(text ? text : "") : -1);
}

// The text ends at its first NUL, so five bytes "ab", NUL, "cd" are stored as "ab".
void CHLLNativeValue::SetText(std::string_view text)
{
  // An empty view may have no bytes at all; the page copies from a real address.
  text = text.empty() ? std::string_view("") : text.substr(0, text.find('\0'));
  CPageManager* pages = Pages();
  // Only a caller that settles the page afterwards may set takesPreparedText. CallHLL does: it
  // either turns the page into a real one with TakePreparedStringPage or, when the next
  // instruction drops the text, leaves it merely prepared.
  if (takesPreparedText && pages) {
    // A second answer: the first one's page is made after all, as it would have been.
    if (preparedPage >= 0) pages->TakePreparedStringPage(std::exchange(preparedPage, -1));
    preparedPage = pages->PrepareStringPage(text);
    if (preparedPage >= 0) {
      HoldString(*this, preparedPage);
      return;
    }
  }
  HoldString(*this, pages ? pages->CreateStringPage(text) : -1);
}

void CHLLValue::SetInvalid() { type = -1; }

int32_t CHLLValue::NewIntArrayPage(int32_t size)
{
  CPageManager* pages = Pages();
  if (!pages) return -1;
  int32_t n = pages->CreateArrayPage(kTypeIntArray, -1);
  if (n < 0) return -1;
  if (!pages->GetPage(n)->AllocArray(1, &size, false)) {
    // The page exists already when its allocation fails, so it is given back here or its number
    // would be lost.
    pages->Release(n);
    return -1;
  }
  return n;
}

// Makes a one-element int array and points the record at its slot 0. The type is left unchanged,
// and Release gives the page back only if the type is a page type.
bool CHLLValue::MakeRefInt(int32_t v)
{
  int32_t n = NewIntArrayPage(1);
  if (n < 0) return false;
  CPage* p = PageOf(n);
  if (!p || p->SlotCount() < 1) return false;
  p->Data().Slots()[0] = v;
  page = n;
  slot = 0;
  return true;
}

// --- reading

int32_t CHLLValue::GetInt() const
{
  // Each stored type is converted instead of refused: the text "12abc" reads as 12, and a
  // reference whose page or slot is gone reads as 0. TryGetInt tells that case from a real 0.
  switch (type) {
  case kTypeInt: return value;
  case kTypeRefInt: {
    const int32_t* c = CellOf(page, slot);
    return c ? *c : 0;
  }
  case kTypeFloat: return math::TruncateOrZero(BitsToFloat(value));
  case kTypeRefFloat: {
    const int32_t* c = CellOf(page, slot);
    return c ? math::TruncateOrZero(BitsToFloat(*c)) : 0;
  }
  case kTypeString:
  case kTypeRefString: {
    const char* s = TextOf(page);
    return s ? ScanInt(s) : 0;
  }
  case kTypeBool: return value != 0;
  case kTypeRefBool: {
    const int32_t* c = CellOf(page, slot);
    return c ? *c != 0 : 0;
  }
  default: return 0;
  }
}

float CHLLValue::GetFloat() const
{
  switch (type) {
  case kTypeInt: return float(value);
  case kTypeRefInt: {
    const int32_t* c = CellOf(page, slot);
    return c ? float(*c) : 0.0f;
  }
  case kTypeFloat: return BitsToFloat(value);
  case kTypeRefFloat: {
    const int32_t* c = CellOf(page, slot);
    return c ? BitsToFloat(*c) : 0.0f;
  }
  case kTypeString:
  case kTypeRefString: {
    const char* s = TextOf(page);
    return s ? ScanFloat(s) : 0.0f;
  }
  case kTypeBool: return value != 0 ? 1.0f : 0.0f;
  case kTypeRefBool: {
    const int32_t* c = CellOf(page, slot);
    return c && *c != 0 ? 1.0f : 0.0f;
  }
  default: return 0.0f;
  }
}

// Text counts as true when it is not empty, whatever it says: "0" is true here although GetInt
// gives 0 for it. For floats, -0.0 is false and NaN is true.
bool CHLLValue::GetBool() const
{
  switch (type) {
  case kTypeInt:
  case kTypeBool: return value != 0;
  case kTypeRefInt:
  case kTypeRefBool: {
    const int32_t* c = CellOf(page, slot);
    return c && *c != 0;
  }
  case kTypeFloat: return BitsToFloat(value) != 0.0f;
  case kTypeRefFloat: {
    const int32_t* c = CellOf(page, slot);
    return c && BitsToFloat(*c) != 0.0f;
  }
  case kTypeString:
  case kTypeRefString: {
    const char* s = TextOf(page);
    return s && *s;
  }
  default: return false;
  }
}

// Floats get six decimals, so 1.5 becomes "1.500000". False becomes empty text, not "0", which
// GetBool reads back as false. A dead int reference also gives empty text.
std::string CHLLValue::GetString() const
{
  switch (type) {
  case kTypeInt: return FormatInt(value);
  case kTypeRefInt: {
    const int32_t* c = CellOf(page, slot);
    return c ? FormatInt(*c) : std::string();
  }
  case kTypeFloat: return FormatFloat(BitsToFloat(value));
  case kTypeRefFloat: {
    const int32_t* c = CellOf(page, slot);
    return c ? FormatFloat(BitsToFloat(*c)) : std::string();
  }
  case kTypeString:
  case kTypeRefString: {
    const char* s = TextOf(page);
    return s ? std::string(s) : std::string();
  }
  case kTypeBool: return value != 0 ? "1" : "";
  case kTypeRefBool: {
    const int32_t* c = CellOf(page, slot);
    return c && *c != 0 ? "1" : "";
  }
  default: return std::string();
  }
}

// Accepts just the exact type or a reference to it, with no conversion. On failure out keeps its
// old value, so callers can preset a default; the other TryGet methods do the same.
bool CHLLValue::TryGetInt(int32_t& out) const
{
  if (type == kTypeInt) {
    out = value;
    return true;
  }
  if (type != kTypeRefInt) return false;
  const int32_t* c = CellOf(page, slot);
  if (!c) return false;
  out = *c;
  return true;
}

bool CHLLValue::TryGetFloat(float& out) const
{
  if (type == kTypeFloat) {
    out = BitsToFloat(value);
    return true;
  }
  if (type != kTypeRefFloat) return false;
  const int32_t* c = CellOf(page, slot);
  if (!c) return false;
  out = BitsToFloat(*c);
  return true;
}

bool CHLLValue::TryGetBool(bool& out) const
{
  if (type == kTypeBool) {
    out = value != 0;
    return true;
  }
  if (type != kTypeRefBool) return false;
  const int32_t* c = CellOf(page, slot);
  if (!c) return false;
  out = *c != 0;
  return true;
}

bool CHLLValue::TryGetString(std::string& out) const
{
  if (type != kTypeString && type != kTypeRefString) return false;
  const char* s = TextOf(page);
  if (!s) return false;
  out = s;
  return true;
}

// --- cells and views

int32_t* CHLLValue::GetRefInt() const
{
  // A bool cell is a full 32-bit slot like an int cell, so its address can be handed out as an int
  // pointer. The address points into the page and must not outlive it.
  return type == kTypeRefInt || type == kTypeRefBool ? CellOf(page, slot) : nullptr;
}

float* CHLLValue::GetRefFloat() const
{
  return type == kTypeRefFloat ? reinterpret_cast<float*>(CellOf(page, slot)) : nullptr;
}

int32_t* CHLLValue::GetRefBool() const { return type == kTypeRefBool ? CellOf(page, slot) : nullptr; }

// These three do not look at the record's type; the page number alone picks the page the view is
// made for.
IString* CHLLValue::GetIString() const { return views::StringView(PageOf(page)); }
IVMArray* CHLLValue::GetIVMArray() const { return views::ArrayView(PageOf(page)); }
IVMStruct* CHLLValue::GetIVMStruct() const { return views::StructView(PageOf(page)); }

// --- giving back

bool CHLLValue::PushResult(CValueStack& stack) const
{
  if (type == kTypeInt || type == kTypeFloat || type == kTypeBool) return stack.Push(value);
  if (type == kTypeVoid) return true;
  if (!IsPageTypeCode(type)) return false;
  if (IsTwoSlotReference(type)) {
    // The page goes first and the slot on top, the order in which PopArg takes them off.
    if (!stack.Push(page)) return false;
    if (!stack.Push(slot)) {
      // The page number already pushed is taken off again, so a failed push leaves the stack depth
      // unchanged.
      int32_t ignored;
      stack.Pop(&ignored);
      return false;
    }
  } else if (!stack.Push(page)) {
    return false;
  }
  // The pushed value gets a count of its own. The record keeps the one it had and still has to be
  // released.
  if (CPageManager* pages = Pages(); pages && pages->GetPage(page)) pages->AddRef(page);
  return true;
}

// Moves the record's own count to the stack, with no AddRef and Release pair: a page with count 1
// stays at 1. Type -1 then keeps a later Release from taking that count away. If the push fails,
// the page is released here.
bool CHLLNativeValue::PushPageResultAndRelease(CValueStack& stack)
{
  const bool pushed = stack.Push(page);
  if (pushed)
    type = -1;
  else
    Release();
  return pushed;
}

// By-value pages are moved to the stack, while scalars and references are pushed as copies. Native
// variables are written back only after a successful push; a failed one just releases the record.
bool CHLLNativeValue::PushResultAndRelease(CValueStack& stack)
{
  if (IsPageTypeCode(type) && !IsRefTypeCode(type)) return PushPageResultAndRelease(stack);
  if (!PushResult(stack)) {
    Release();
    return false;
  }
  WriteBackAndRelease();
  return true;
}

void CHLLValue::Release()
{
  if (IsPageTypeCode(type)) {
    if (CPageManager* pages = Pages(); pages && pages->GetPage(page)) pages->Release(page);
  }
  // Clearing the type makes a second Release do nothing, so a count is not given back twice.
  type = -1;
}

// The pointers lead into this record, so it must stay in place while they are used. The order
// matches the stack: page, then slot. For a type without cells nothing is added and the result is
// false.
bool CHLLValue::AppendArgWords(std::vector<int32_t*>& words)
{
  if (type == kTypeInt || type == kTypeFloat || type == kTypeBool) {
    words.push_back(&value);
    return true;
  }
  if (IsTwoSlotReference(type)) {
    words.push_back(&page);
    words.push_back(&slot);
    return true;
  }
  if (IsPageTypeCode(type)) {
    words.push_back(&page);
    return true;
  }
  return false;
}

int CHLLValue::ArgCellCount() const
{
  if (type == kTypeInt || type == kTypeFloat || type == kTypeBool) return 1;
  if (IsTwoSlotReference(type)) return 2;
  return IsPageTypeCode(type) ? 1 : 0;
}

void CHLLNativeValue::WriteBack() const
{
  // The casts below are unchecked, so native must point to the C++ type that belongs to the
  // record's type, such as std::string for a string reference.
  if (!native || !IsRefTypeCode(type)) return;
  CPage* p = PageOf(page);
  if (!p) return;
  switch (type) {
  case kTypeRefInt:
  case kTypeRefFloat:
    // Copying four raw bytes serves int and float alike. A slot out of range leaves the native
    // variable untouched.
    if (uint32_t(slot) < p->SlotCount()) std::memcpy(native, p->Data().Slots() + slot, 4);
    break;
  case kTypeRefBool:
    // A native bool may be smaller than the four-byte cell, so the value is converted rather than
    // copied.
    if (uint32_t(slot) < p->SlotCount()) *static_cast<bool*>(native) = p->Data().Slots()[slot] != 0;
    break;
  case kTypeRefString:
    if (p->Kind() == kPageString) *static_cast<std::string*>(native) = p->GetString();
    break;
  case kTypeRefIntArray: {
    auto& out = *static_cast<std::vector<int32_t>*>(native);
    uint32_t n = ElementCount(p);
    // An unallocated array counts as 0 elements and empties the vector.
    out.assign(p->Data().Slots(), p->Data().Slots() + n);
    break;
  }
  case kTypeRefFloatArray: {
    auto& out = *static_cast<std::vector<float>*>(native);
    uint32_t n = ElementCount(p);
    out.resize(n);
    for (uint32_t i = 0; i < n; ++i) out[i] = BitsToFloat(p->Data().Slots()[i]);
    break;
  }
  case kTypeRefStringArray: {
    auto& out = *static_cast<std::vector<std::string>*>(native);
    uint32_t n = ElementCount(p);
    out.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
      const char* s = TextOf(p->Data().Slots()[i]);
      // Copying stops at the first element without a string page; the elements from there on keep
      // what the resized vector held.
      if (!s) break;
      out[i] = s;
    }
    break;
  }
  case kTypeRefBoolArray: {
    auto& out = *static_cast<std::vector<bool>*>(native);
    uint32_t n = ElementCount(p);
    out.resize(n);
    for (uint32_t i = 0; i < n; ++i) out[i] = p->Data().Slots()[i] != 0;
    break;
  }
  default: break;
  }
}

void CHLLArgsGuard::ReleaseNow()
{
  for (CHLLValue& v : m_args) v.Release();
  // Emptying the list lets the destructor run after an early ReleaseNow without releasing anything
  // again. The vector keeps its capacity, which the argument pool reuses for the next call.
  m_args.clear();
}

CHLLArgsGuard::~CHLLArgsGuard() { ReleaseNow(); }

// Succeeds only when the records fill exactly slotCount cells. An int and an int reference need 1
// + 2 = 3, so 3 is accepted, 2 fails inside the loop and 4 at the final check. Each failure leaves
// cells empty.
bool hll::BuildArgumentCells(const CHLLValue* first, const CHLLValue* end, int32_t slotCount,
                             std::vector<int32_t>& cells)
{
  cells.clear();
  if (slotCount < 0 || slotCount > kMaxArgumentCells) return false;
  for (const CHLLValue* v = first; v != end; ++v) {
    int n = v->ArgCellCount();
    // A count of 0 means a void or invalid record, which has no cell to pass.
    if (n == 0 || int64_t(cells.size()) + n > slotCount) {
      cells.clear();
      return false;
    }
    if (n == 2) {
      cells.push_back(v->page);
      cells.push_back(v->slot);
    } else {
      cells.push_back(IsPageTypeCode(v->type) ? v->page : v->value);
    }
  }
  if (int32_t(cells.size()) != slotCount) {
    cells.clear();
    return false;
  }
  return true;
}

}  // namespace korv43vm
