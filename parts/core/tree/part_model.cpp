#include "parts/core/tree/part_model.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_set>

#include "parts/core/tree/save_versions.h"

namespace parts::core {

namespace {

int32_t ClampChannel(int32_t v) { return v > 254 ? 255 : (v < 1 ? 0 : v); }

}  // namespace

CGUIModel::CGUIModel(int32_t baseWidth, int32_t baseHeight) : m_baseWidth(baseWidth), m_baseHeight(baseHeight) {}

const std::string& CSoundNames::None()
{
  static const std::string kNone;
  return kNone;
}

const CProjection& CGUIModel::GetProjection() const
{
  if (!m_projection) m_projection = std::make_unique<CProjection>(m_baseWidth, m_baseHeight, 30.0f);
  return *m_projection;
}

void CGUIModel::SetChannels(int32_t (&channels)[3], int32_t r, int32_t g, int32_t b)
{
  const int32_t c[3] = {ClampChannel(r), ClampChannel(g), ClampChannel(b)};
  if (std::equal(c, c + 3, channels)) return;
  std::copy(c, c + 3, channels);
  MarkChanged();
}

void CGUIModel::SetAddColor(int32_t r, int32_t g, int32_t b) { SetChannels(m_data.addColor, r, g, b); }

void CGUIModel::SetMulColor(int32_t r, int32_t g, int32_t b) { SetChannels(m_data.mulColor, r, g, b); }

void CGUIModel::SetAlpha(int32_t alpha) { Set(&SModelData::alpha, ClampChannel(alpha)); }

void CGUIModel::SetPosition(float x, float y)
{
  Set(&SModelData::x, x);
  Set(&SModelData::y, y);
}

void CGUIModel::SetDisplayArea(int32_t x, int32_t y, int32_t width, int32_t height)
{
  const int32_t a[4] = {x, y, width, height};
  if (std::equal(a, a + 4, m_data.area)) return;
  std::copy(a, a + 4, m_data.area);
  MarkChanged();
}

void CGUIModel::SetMargin(int32_t a, int32_t b, int32_t c, int32_t d)
{
  const int32_t m[4] = {a, b, c, d};
  if (std::equal(m, m + 4, m_data.margin)) return;
  std::copy(m, m + 4, m_data.margin);
  MarkChanged();
}

void CGUIModel::SetOnCursorShowLink(int32_t number)
{
  if (m_data.onCursorShowLink == number) return;
  m_data.onCursorShowLink = number;
  m_data.onCursorLinkRate = 0.0f;
  MarkChanged();
}

bool CGUIModel::SetSoundName(const std::string& name, int32_t kind)
{
  if (kind < 0 || kind > 3) return false;
  if (m_data.soundNames[kind] != name) {
    m_data.soundNames.Write(kind) = name;
    MarkChanged();
    ++m_soundNamesSerial;
  }
  return true;
}

const std::string& CGUIModel::GetSoundName(int32_t kind) const
{
  return kind < 0 || kind > 3 ? CSoundNames::None() : m_data.soundNames[kind];
}

bool CGUIModel::SetTimeReset(int32_t state, int32_t value)
{
  if (state < 0 || state > 3) return false;
  if (m_data.timeReset[state] != value) {
    m_data.timeReset[state] = value;
    MarkChanged();
  }
  return true;
}

int32_t CGUIModel::GetTimeReset(int32_t state) const { return state < 0 || state > 3 ? 0 : m_data.timeReset[state]; }

void CGUIModel::ChildListsChanged() { s_childListSerial.fetch_add(1, std::memory_order_relaxed); }

void CGUIModel::AddChild(int32_t number)
{
  ChildListsChanged();
  auto& list = m_data.children;
  auto it = std::find(list.begin(), list.end(), number);
  if (it != list.end()) list.erase(it);
  list.push_back(number);
  MarkChanged();
}

void CGUIModel::InsertChild(int32_t index, int32_t number)
{
  auto& list = m_data.children;
  if (index >= static_cast<int32_t>(list.size())) {
    AddChild(number);
    return;
  }
  ChildListsChanged();
  auto it = std::find(list.begin(), list.end(), number);
  if (it != list.end()) list.erase(it);
  const size_t at = std::min(static_cast<size_t>(std::max(index, 0)), list.size());
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), number);
  MarkChanged();
}

void CGUIModel::RemoveChild(int32_t number)
{
  auto& list = m_data.children;
  auto it = std::find(list.begin(), list.end(), number);
  if (it == list.end()) return;
  ChildListsChanged();
  list.erase(it);
  MarkChanged();
}

int32_t CGUIModel::GetChild(int32_t index) const
{
  return index < 0 || index >= GetChildCount() ? 0 : m_data.children[static_cast<size_t>(index)];
}

bool CGUIModel::IsChild(int32_t number) const { return IndexOfChild(number) >= 0; }

int32_t CGUIModel::IndexOfChild(int32_t number) const
{
  const auto& list = m_data.children;
  auto it = std::find(list.begin(), list.end(), number);
  return it == list.end() ? -1 : static_cast<int32_t>(it - list.begin());
}

void CGUIModel::SetChildren(std::vector<int32_t> children)
{
  ChildListsChanged();
  m_data.children = std::move(children);
  MarkChanged();
}

std::vector<int32_t> CGUIModel::TakeChildren()
{
  ChildListsChanged();
  std::vector<int32_t> children = std::exchange(m_data.children, {});
  MarkChanged();
  return children;
}

void CGUIModel::Save(fileimage::CFileImageMaker& out) const
{
  const SModelData& d = m_data;
  out.WriteInt(d.userValue);
  out.WriteBool(d.saveFlag);
  out.WriteBool(d.stateLock);
  out.WriteFloat(d.x);
  out.WriteFloat(d.y);
  out.WriteInt(d.z);
  out.WriteInt(d.originX);
  out.WriteInt(d.originY);
  out.WriteInt(d.originMode);
  out.WriteBool(d.verticalFlip);
  out.WriteBool(d.horizontalFlip);
  out.WriteBool(d.show);
  out.WriteBool(d.messageWindowShowLink);
  out.WriteBool(d.messageWindowEffectLink);
  out.WriteInt(d.alpha);
  for (int32_t c : d.addColor) out.WriteInt(c);
  for (int32_t c : d.mulColor) out.WriteInt(c);
  out.WriteInt(d.drawFilter);
  out.WriteFloat(d.magnificationX);
  out.WriteFloat(d.magnificationY);
  out.WriteFloat(d.rotationX);
  out.WriteFloat(d.rotationY);
  out.WriteFloat(d.rotationZ);
  for (int32_t v : d.area) out.WriteInt(v);
  for (int32_t v : d.margin) out.WriteInt(v);
  for (int32_t link :
       {d.alphaClipper, d.onCursorShowLink, d.scrollXLink, d.scrollYLink, d.scrollAlphaLink, d.checkBoxShowLink})
    out.WriteInt(link);
  out.WriteInt(d.textureFiltering);
  out.WriteBool(d.mipmap);
  out.WriteInt(d.skipRate);
  out.WriteInt(d.parent);
  out.WriteInt(static_cast<int32_t>(d.children.size()));
  for (int32_t child : d.children) out.WriteInt(child);
  out.WriteBool(d.click);
  out.WriteBool(d.passCursor);
  out.WriteBool(d.drag);
  out.WriteByte(static_cast<uint8_t>(d.swipe & 0xFF));
  out.WriteBool(d.gazeUpdate);
  out.WriteBool(d.anchorTop);
  out.WriteBool(d.anchorBottom);
  out.WriteBool(d.anchorLeft);
  out.WriteBool(d.anchorRight);
  out.WriteBool(d.pixelDecide);
  out.WriteBool(d.positionAsRate);
  out.WriteInt(d.updateLock);
  for (size_t kind = 0; kind < CSoundNames::kCount; ++kind) out.WriteString(d.soundNames[kind]);
  for (int32_t v : d.timeReset) out.WriteInt(v);
}

namespace {

// The record's fields through the analyser, one checked read each: the exact failure
// (which fields keep their new values, where the analyser stops and what it reports).
struct SAnalyserFields {
  fileimage::CFileImageAnalyser& in;
  bool Int(int32_t& v) { return in.ReadInt(v); }
  bool Bool(bool& v) { return in.ReadBool(v); }
  bool Float(float& v) { return in.ReadFloat(v); }
  bool Byte(uint8_t& v) { return in.ReadByte(v); }
};

// The same fields decoded from a block read whole before. The block's size is counted
// from the same field list (SFieldSizes), so the fields take it exactly and no field needs
// a check of its own; the caller still compares where the decoding ended.
struct SBlockFields {
  const uint8_t* at;
  bool Int(int32_t& v)
  {
    v = static_cast<int32_t>(fileimage::byte_order::LoadLE<uint32_t>(at));
    at += 4;
    return true;
  }
  bool Bool(bool& v)
  {
    v = *at++ == 1;
    return true;
  }
  bool Float(float& v)
  {
    const uint32_t bits = fileimage::byte_order::LoadLE<uint32_t>(at);
    std::memcpy(&v, &bits, sizeof v);
    at += 4;
    return true;
  }
  bool Byte(uint8_t& v)
  {
    v = *at++;
    return true;
  }
};

// Counts the bytes of the fields instead of reading them.
struct SFieldSizes {
  size_t size = 0;
  bool Int(int32_t&) { return (size += 4, true); }
  bool Bool(bool&) { return (size += 1, true); }
  bool Float(float&) { return (size += 4, true); }
  bool Byte(uint8_t&) { return (size += 1, true); }
};

template <class Fields>
bool ReadInts(Fields& in, int32_t* values, int n)
{
  for (int i = 0; i < n; ++i)
    if (!in.Int(values[i])) return false;
  return true;
}

// From a block the run is copied whole: the model's fields never lie in the block read.
bool ReadInts(SBlockFields& in, int32_t* values, int n)
{
  const size_t size = static_cast<size_t>(n) * sizeof(int32_t);
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(values, in.at, size);
    in.at += size;
    return true;
  }
  for (int i = 0; i < n; ++i) in.Int(values[i]);
  return true;
}

// The fixed fields before the child list, ending with the child count; false at the first
// read that fails, the fields read before keeping their new values.
template <class Fields>
[[gnu::always_inline]] inline bool ReadHead(Fields& in, SModelData& d, int32_t version, int32_t& count)
{
  if (!in.Int(d.userValue) || !in.Bool(d.saveFlag) || !in.Bool(d.stateLock) || !in.Float(d.x) || !in.Float(d.y) ||
      !in.Int(d.z))
    return false;
  if (version >= kModelOriginFlipAreaVersion && (!in.Int(d.originX) || !in.Int(d.originY))) return false;
  if (!in.Int(d.originMode)) return false;
  if (version >= kModelOriginFlipAreaVersion && (!in.Bool(d.verticalFlip) || !in.Bool(d.horizontalFlip))) return false;
  if (!in.Bool(d.show) || !in.Bool(d.messageWindowShowLink)) return false;
  if (version >= kModelEffectLinkVersion) {
    if (!in.Bool(d.messageWindowEffectLink)) return false;
  } else {
    d.messageWindowEffectLink = false;
  }
  if (!in.Int(d.alpha) || !ReadInts(in, d.addColor, 3) || !ReadInts(in, d.mulColor, 3) || !in.Int(d.drawFilter) ||
      !in.Float(d.magnificationX) || !in.Float(d.magnificationY) || !in.Float(d.rotationX) || !in.Float(d.rotationY) ||
      !in.Float(d.rotationZ))
    return false;
  if (version >= kModelOriginFlipAreaVersion && !ReadInts(in, d.area, 4)) return false;
  if (!ReadInts(in, d.margin, 4)) return false;
  int32_t links[6] = {};
  if (!ReadInts(in, links, 6)) return false;
  d.alphaClipper = links[0];
  d.onCursorShowLink = links[1];
  d.scrollXLink = links[2];
  d.scrollYLink = links[3];
  d.scrollAlphaLink = links[4];
  d.checkBoxShowLink = links[5];
  return in.Int(d.textureFiltering) && in.Bool(d.mipmap) && in.Int(d.skipRate) && in.Int(d.parent) && in.Int(count);
}

// The fixed fields between the child list and the sound names (in line: most records
// take it once, decoded from a block).
template <class Fields>
[[gnu::always_inline]] inline bool ReadTail(Fields& in, SModelData& d, int32_t version)
{
  uint8_t swipe = 0;
  if (!in.Bool(d.click) || !in.Bool(d.passCursor) || !in.Bool(d.drag) || !in.Byte(swipe)) return false;
  d.swipe = swipe;
  if (version >= kModelGazeAnchorVersion) {
    if (!in.Bool(d.gazeUpdate) || !in.Bool(d.anchorTop) || !in.Bool(d.anchorBottom) || !in.Bool(d.anchorLeft) ||
        !in.Bool(d.anchorRight))
      return false;
  } else {
    d.gazeUpdate = d.anchorTop = d.anchorBottom = d.anchorLeft = d.anchorRight = false;
  }
  if (!in.Bool(d.pixelDecide) || !in.Bool(d.positionAsRate)) return false;
  if (version >= kModelUpdateLockVersion) return in.Int(d.updateLock);
  d.updateLock = 0;
  return true;
}

// The byte sizes of the head and the tail: versions below 12 share one layout, and so do
// versions from 18 up.
struct SFixedSizes {
  size_t head = 0;
  size_t tail = 0;
};

SFixedSizes FixedSizes(int32_t version)
{
  constexpr int32_t kLowest = kModelEffectLinkVersion - 1, kHighest = kModelGazeAnchorVersion;
  static const auto sizes = [] {
    std::array<SFixedSizes, kHighest - kLowest + 1> table;
    for (int32_t v = kLowest; v <= kHighest; ++v) {
      SModelData scratch;
      SFieldSizes head, tail;
      int32_t count = 0;
      ReadHead(head, scratch, v, count);
      ReadTail(tail, scratch, v);
      table[static_cast<size_t>(v - kLowest)] = {head.size, tail.size};
    }
    return table;
  }();
  return sizes[static_cast<size_t>(std::clamp(version, kLowest, kHighest) - kLowest)];
}

// A run of fixed fields: when the analyser has the whole block left it is decoded where it
// stands and then skipped; otherwise the fields are read one by one through the analyser,
// which then fails at the same field and stands and reports as that read leaves it.
template <class Read>
bool ReadFixed(fileimage::CFileImageAnalyser& in, size_t size, Read&& read)
{
  if (size <= INT_MAX && in.GetRemaining() >= size) {
    const uint8_t* block = in.GetCursor();
    SBlockFields fields{block};
    return read(fields) && fields.at == block + size && in.Skip(static_cast<int>(size));
  }
  SAnalyserFields checked{in};
  return read(checked);
}

// Keeps the first of each number in `list`, in order, through a bit a number when the
// numbers, `low` to `high`, lie close enough together for that (most lists: a parent's
// children are mostly numbered in a run); false, the list untouched, when they do not.
bool KeepFirstByBits(std::vector<int32_t>& list, int32_t low, int32_t high)
{
  constexpr size_t kWords = 256;  // numbers spread over at most 16384
  const uint64_t span = static_cast<uint64_t>(int64_t{high} - low);
  const size_t words = static_cast<size_t>(span / 64) + 1;
  // The bits to clear stay in proportion to the list.
  if (words > kWords || words > list.size() / 4 + 1) return false;
  uint64_t seen[kWords];
  std::fill_n(seen, words, uint64_t{0});
  const uint32_t first = static_cast<uint32_t>(low);
  size_t kept = 0;
  for (const int32_t child : list) {
    const uint32_t at = static_cast<uint32_t>(child) - first;
    uint64_t& word = seen[at / 64];
    const uint64_t bit = uint64_t{1} << (at % 64);
    list[kept] = child;
    kept += (word & bit) == 0 ? 1 : 0;
    word |= bit;
  }
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
  return true;
}

// The count comes from the data: a list the bytes left can hold is taken in one read, any
// other is read number by number until it fails. A number listed twice is kept once, at
// its first place; a long list is checked through bits or a set, so that no list makes
// the load quadratic.
bool ReadChildren(fileimage::CFileImageAnalyser& in, std::vector<int32_t>& children, int32_t count)
{
  children.clear();
  if (count <= 0) return true;
  constexpr int32_t kShortList = 16;
  std::optional<std::unordered_set<int32_t>> listed;  // made for a long list only
  size_t kept = 0;
  const auto repeated = [&](int32_t child) {
    if (count <= kShortList)
      return std::find(children.begin(), children.begin() + static_cast<std::ptrdiff_t>(kept), child) !=
             children.begin() + static_cast<std::ptrdiff_t>(kept);
    if (!listed) listed.emplace();
    return !listed->insert(child).second;
  };
  if (static_cast<size_t>(count) <= std::min<size_t>(in.GetRemaining(), INT_MAX) / sizeof(int32_t)) {
    const uint8_t* stored = in.GetCursor();
    children.resize(static_cast<size_t>(count));
    int32_t low = INT32_MAX, high = INT32_MIN;
    for (int32_t& child : children) {
      child = static_cast<int32_t>(fileimage::byte_order::LoadLE<uint32_t>(stored));
      stored += sizeof(int32_t);
      low = std::min(low, child);
      high = std::max(high, child);
    }
    if (!in.Skip(count * static_cast<int>(sizeof(int32_t)))) return false;
    if (KeepFirstByBits(children, low, high)) return true;
    // In place: each number is looked up among those kept before it.
    for (const int32_t child : children)
      if (!repeated(child)) children[kept++] = child;
    children.erase(children.begin() + static_cast<std::ptrdiff_t>(kept), children.end());
    return true;
  }
  for (int32_t i = 0; i < count; ++i) {
    int32_t child = 0;
    if (!in.ReadInt(child)) return false;
    if (!repeated(child)) {
      children.push_back(child);
      ++kept;
    }
  }
  return true;
}

// Zero-terminated names: when every terminator is among the bytes left they are taken in
// one go, otherwise they are read one by one through the analyser, which then fails at the
// same name. A name that is already held is not stored again.
bool ReadSoundNames(fileimage::CFileImageAnalyser& in, CSoundNames& names)
{
  // Most parts have no sound: four terminators in a row.
  constexpr uint8_t kNoNames[4] = {};
  if (in.GetRemaining() >= sizeof kNoNames && std::memcmp(in.GetCursor(), kNoNames, sizeof kNoNames) == 0) {
    names.Clear();
    return in.Skip(sizeof kNoNames);
  }
  fileimage::CByteReader rest(in.GetCursor(), in.GetRemaining());
  std::span<const uint8_t> taken[4];
  bool whole = true;
  for (std::span<const uint8_t>& name : taken) {
    const std::span<const uint8_t> left = rest.Rest();
    const void* zero = left.empty() ? nullptr : std::memchr(left.data(), 0, left.size());
    if (!zero || !rest.Take(static_cast<size_t>(static_cast<const uint8_t*>(zero) - left.data()) + 1, name, "name")) {
      whole = false;
      break;
    }
  }
  if (whole && rest.Position() <= INT_MAX) {
    for (size_t i = 0; i < 4; ++i) {
      const std::string_view name(reinterpret_cast<const char*>(taken[i].data()), taken[i].size() - 1);
      if (names[i] != name) names.Write(i).assign(name);
    }
    return in.Skip(static_cast<int>(rest.Position()));
  }
  for (size_t i = 0; i < CSoundNames::kCount; ++i)
    if (!in.ReadString(names.Write(i))) return false;
  return true;
}

// What follows the child list in a record without sound names (most parts have none): the
// tail, four terminators in a row and the time resets, decoded where the analyser stands
// and skipped in one step. False, the analyser and the model untouched, when the bytes
// left do not hold exactly that: the pieces are then read one by one.
bool ReadEndWithoutNames(fileimage::CFileImageAnalyser& in, SModelData& d, int32_t version, size_t tailSize)
{
  constexpr uint8_t kNoNames[4] = {};
  const size_t size = tailSize + sizeof kNoNames + sizeof d.timeReset;
  if (size > INT_MAX || in.GetRemaining() < size) return false;
  const uint8_t* block = in.GetCursor();
  if (std::memcmp(block + tailSize, kNoNames, sizeof kNoNames) != 0) return false;
  SBlockFields fields{block};
  ReadTail(fields, d, version);
  d.soundNames.Clear();
  fields.at += sizeof kNoNames;
  ReadInts(fields, d.timeReset, 4);
  return in.Skip(static_cast<int>(size));
}

// A whole record without children and without sound names (most parts), when the bytes
// left hold one: decoded where the analyser stands and skipped in one step. False, the
// model and the analyser untouched, when the bytes left are too few for one, or when the
// record turns out to list children or name sounds (the caller then reads it in pieces).
bool ReadWithoutListOrNames(fileimage::CFileImageAnalyser& in, SModelData& d, int32_t version, const SFixedSizes& sizes,
                            int32_t& count)
{
  constexpr uint8_t kNoNames[4] = {};
  const size_t namesAt = sizes.head + sizes.tail;
  const size_t size = namesAt + sizeof kNoNames + sizeof d.timeReset;
  if (size > INT_MAX || in.GetRemaining() < size) return false;
  const uint8_t* block = in.GetCursor();
  // The child count ends the head.
  const int32_t listed = static_cast<int32_t>(fileimage::byte_order::LoadLE<uint32_t>(block + sizes.head - 4));
  if (listed > 0 || std::memcmp(block + namesAt, kNoNames, sizeof kNoNames) != 0) return false;
  SBlockFields fields{block};
  ReadHead(fields, d, version, count);
  d.children.clear();
  ReadTail(fields, d, version);
  d.soundNames.Clear();
  fields.at += sizeof kNoNames;
  ReadInts(fields, d.timeReset, 4);
  return in.Skip(static_cast<int>(size));
}

}  // namespace

// The record: docs/save-format.md, "Part model".
bool CGUIModel::Load(fileimage::CFileImageAnalyser& in, int32_t version)
{
  SModelData& d = m_data;
  ++m_dataSerial;
  ChildListsChanged();
  ++m_soundNamesSerial;  // a load that stops half way keeps the names read before
  const SFixedSizes sizes = FixedSizes(version);
  int32_t count = 0;
  if (ReadWithoutListOrNames(in, d, version, sizes, count)) {
    MarkChanged();
    return true;
  }
  if (!ReadFixed(in, sizes.head, [&](auto& fields) { return ReadHead(fields, d, version, count); }) ||
      !ReadChildren(in, d.children, count))
    return false;
  if (!ReadEndWithoutNames(in, d, version, sizes.tail) &&
      (!ReadFixed(in, sizes.tail, [&](auto& fields) { return ReadTail(fields, d, version); }) ||
       !ReadSoundNames(in, d.soundNames) ||
       !ReadFixed(in, sizeof d.timeReset, [&](auto& fields) { return ReadInts(fields, d.timeReset, 4); })))
    return false;
  MarkChanged();
  return true;
}

}  // namespace parts::core
