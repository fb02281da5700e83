/*
 * Keeps the stored state of one part in m_data and turns it into save records and back. The
 * setters written out here compare first and raise m_changed only for a real difference, while
 * AddChild, InsertChild and SetChildren raise it on each call. The child list holds bare part
 * numbers: nothing here touches the parent number kept in the child's own model, so code that
 * moves a part, such as the tree unit, has to update both sides. Save and Load walk the same
 * fields in the same order and must be changed together.
 */
#include "parts/core/part_model.h"

#include <algorithm>
#include <unordered_set>

namespace parts::core {

namespace {

// Limits a value to 0..255: 300 gives 255, -5 gives 0.
int32_t ClampChannel(int32_t v) { return v > 254 ? 255 : (v < 1 ? 0 : v); }

}  // namespace

CGUIModel::CGUIModel(int32_t baseWidth, int32_t baseHeight) : m_projection(baseWidth, baseHeight, 30.0f) {}

void CGUIModel::SetChannels(int32_t (&channels)[3], int32_t r, int32_t g, int32_t b)
{
  // Clamped before the comparison, so that a request of 300 over a stored 255 counts as no change.
  const int32_t c[3] = {ClampChannel(r), ClampChannel(g), ClampChannel(b)};
  if (std::equal(c, c + 3, channels)) return;
  std::copy(c, c + 3, channels);
  m_changed = true;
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
  m_changed = true;
}

void CGUIModel::SetMargin(int32_t a, int32_t b, int32_t c, int32_t d)
{
  const int32_t m[4] = {a, b, c, d};
  if (std::equal(m, m + 4, m_data.margin)) return;
  std::copy(m, m + 4, m_data.margin);
  m_changed = true;
}

void CGUIModel::SetOnCursorShowLink(int32_t number)
{
  if (m_data.onCursorShowLink == number) return;
  m_data.onCursorShowLink = number;
  // The rate starts again from zero for a new link; setting the same number again has returned
  // above and keeps the rate reached so far.
  m_data.onCursorLinkRate = 0.0f;
  m_changed = true;
}

// False only for a kind outside 0..3; a name equal to the stored one still gives true, but moves
// neither m_changed nor the serial.
bool CGUIModel::SetSoundName(const std::string& name, int32_t kind)
{
  if (kind < 0 || kind > 3) return false;
  if (m_data.soundNames[kind] != name) {
    m_data.soundNames[kind] = name;
    m_changed = true;
    ++m_soundNamesSerial;
  }
  return true;
}

const std::string& CGUIModel::GetSoundName(int32_t kind) const
{
  // Static, because the result is a reference and must stay valid after the call for a kind out of
  // range too.
  static const std::string kNone;
  return kind < 0 || kind > 3 ? kNone : m_data.soundNames[kind];
}

bool CGUIModel::SetTimeReset(int32_t state, int32_t value)
{
  if (state < 0 || state > 3) return false;
  if (m_data.timeReset[state] != value) {
    m_data.timeReset[state] = value;
    m_changed = true;
  }
  return true;
}

int32_t CGUIModel::GetTimeReset(int32_t state) const { return state < 0 || state > 3 ? 0 : m_data.timeReset[state]; }

// A number already listed moves to the end instead of appearing twice: adding 3 to 3, 5, 7 gives
// 5, 7, 3.
void CGUIModel::AddChild(int32_t number)
{
  auto& list = m_data.children;
  auto it = std::find(list.begin(), list.end(), number);
  if (it != list.end()) list.erase(it);
  list.push_back(number);
  m_changed = true;
}

// The index counts places in the list after the number's old entry is taken out: with 3, 5, 7,
// inserting 3 at 1 first leaves 5, 7 and then gives 5, 3, 7. A negative index means the front, one
// at or past the end appends.
void CGUIModel::InsertChild(int32_t index, int32_t number)
{
  auto& list = m_data.children;
  if (index >= static_cast<int32_t>(list.size())) {
    AddChild(number);
    return;
  }
  auto it = std::find(list.begin(), list.end(), number);
  if (it != list.end()) list.erase(it);
  const size_t at = std::min(static_cast<size_t>(std::max(index, 0)), list.size());
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), number);
  m_changed = true;
}

// Only the list entry goes; the child's model still names its parent until the caller changes it.
// An unlisted number changes nothing.
void CGUIModel::RemoveChild(int32_t number)
{
  auto& list = m_data.children;
  auto it = std::find(list.begin(), list.end(), number);
  if (it == list.end()) return;
  list.erase(it);
  m_changed = true;
}

// Gives 0 for an index outside the list.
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

// Stores the list as given, without looking for repeated numbers, so the caller must pass distinct
// ones: RelinkChildren passes an empty list, or one built from numbers it has checked.
void CGUIModel::SetChildren(std::vector<int32_t> children)
{
  m_data.children = std::move(children);
  m_changed = true;
}

// Writes the newest layout whatever version the data was loaded from. The values carry no tags,
// only their order tells them apart, so a field added here needs a read at the same place in Load,
// behind a version check.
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
  // The count goes first, since Load has no other way to tell where the children end.
  out.WriteInt(static_cast<int32_t>(d.children.size()));
  for (int32_t child : d.children) out.WriteInt(child);
  out.WriteBool(d.click);
  out.WriteBool(d.passCursor);
  out.WriteBool(d.drag);
  // One byte in the record: only the low eight bits of swipe survive a save.
  out.WriteByte(static_cast<uint8_t>(d.swipe & 0xFF));
  out.WriteBool(d.gazeUpdate);
  out.WriteBool(d.anchorTop);
  out.WriteBool(d.anchorBottom);
  out.WriteBool(d.anchorLeft);
  out.WriteBool(d.anchorRight);
  out.WriteBool(d.pixelDecide);
  out.WriteBool(d.positionAsRate);
  out.WriteInt(d.updateLock);
  for (const auto& name : d.soundNames) out.WriteString(name);
  for (int32_t v : d.timeReset) out.WriteInt(v);
}

// Reads a record of the given version, skipping the fields that came in with 12, 14, 15 and 18
// when it is older. Fields are overwritten as they are read, so false leaves new and old values
// mixed; LoadSceneStream and LoadPartStream therefore read into a fresh scene or a scratch part
// first.
bool CGUIModel::Load(fileimage::CFileImageAnalyser& in, int32_t version)
{
  SModelData& d = m_data;
  ++m_soundNamesSerial;  // a load that stops half way keeps the names read before
  const auto ints = [&in](int32_t* values, int n) {
    for (int i = 0; i < n; ++i)
      if (!in.ReadInt(values[i])) return false;
    return true;
  };
  if (!in.ReadInt(d.userValue) || !in.ReadBool(d.saveFlag) || !in.ReadBool(d.stateLock) || !in.ReadFloat(d.x) ||
      !in.ReadFloat(d.y) || !in.ReadInt(d.z))
    return false;
  // A record below 14 holds no origin offsets, flips or display area; those fields keep what the
  // model had.
  if (version >= 14 && (!in.ReadInt(d.originX) || !in.ReadInt(d.originY))) return false;
  if (!in.ReadInt(d.originMode)) return false;
  if (version >= 14 && (!in.ReadBool(d.verticalFlip) || !in.ReadBool(d.horizontalFlip))) return false;
  if (!in.ReadBool(d.show) || !in.ReadBool(d.messageWindowShowLink)) return false;
  if (version >= 12) {
    if (!in.ReadBool(d.messageWindowEffectLink)) return false;
  } else {
    // Set explicitly, so that a value from before the load does not stay on after an older record.
    d.messageWindowEffectLink = false;
  }
  if (!in.ReadInt(d.alpha) || !ints(d.addColor, 3) || !ints(d.mulColor, 3) || !in.ReadInt(d.drawFilter) ||
      !in.ReadFloat(d.magnificationX) || !in.ReadFloat(d.magnificationY) || !in.ReadFloat(d.rotationX) ||
      !in.ReadFloat(d.rotationY) || !in.ReadFloat(d.rotationZ))
    return false;
  if (version >= 14 && !ints(d.area, 4)) return false;
  if (!ints(d.margin, 4)) return false;
  // Same order as the link list in Save. Read aside first, so a record ending among the six leaves
  // all the links as they were.
  int32_t links[6];
  if (!ints(links, 6)) return false;
  d.alphaClipper = links[0];
  d.onCursorShowLink = links[1];
  d.scrollXLink = links[2];
  d.scrollYLink = links[3];
  d.scrollAlphaLink = links[4];
  d.checkBoxShowLink = links[5];
  if (!in.ReadInt(d.textureFiltering) || !in.ReadBool(d.mipmap) || !in.ReadInt(d.skipRate) || !in.ReadInt(d.parent))
    return false;
  // The count comes from the data: children are read one by one against the bytes left,
  // never reserved ahead. A number listed twice is kept once, at its first place; a long
  // list is checked through a set, so that no list makes the load quadratic.
  int32_t count = 0;
  if (!in.ReadInt(count)) return false;
  d.children.clear();
  std::unordered_set<int32_t> listed;
  constexpr int32_t kShortList = 16;
  // A zero or negative count reads nothing and leaves the list empty.
  for (int32_t i = 0; i < count; ++i) {
    int32_t child = 0;
    if (!in.ReadInt(child)) return false;
    // Stored 5, 7, 5 gives 5, 7. Up to 16 entries the kept children themselves are searched and
    // the set stays empty.
    const bool repeated = count <= kShortList
                              ? std::find(d.children.begin(), d.children.end(), child) != d.children.end()
                              : !listed.insert(child).second;
    if (!repeated) d.children.push_back(child);
  }
  // Read through a byte, as Save wrote it, so swipe comes back as 0..255.
  uint8_t swipe = 0;
  if (!in.ReadBool(d.click) || !in.ReadBool(d.passCursor) || !in.ReadBool(d.drag) || !in.ReadByte(swipe)) return false;
  d.swipe = swipe;
  if (version >= 18) {
    if (!in.ReadBool(d.gazeUpdate) || !in.ReadBool(d.anchorTop) || !in.ReadBool(d.anchorBottom) ||
        !in.ReadBool(d.anchorLeft) || !in.ReadBool(d.anchorRight))
      return false;
  } else {
    d.gazeUpdate = d.anchorTop = d.anchorBottom = d.anchorLeft = d.anchorRight = false;
  }
  if (!in.ReadBool(d.pixelDecide) || !in.ReadBool(d.positionAsRate)) return false;
  if (version >= 15) {
    if (!in.ReadInt(d.updateLock)) return false;
  } else {
    d.updateLock = 0;
  }
  for (auto& name : d.soundNames)
    if (!in.ReadString(name)) return false;
  if (!ints(d.timeReset, 4)) return false;
  m_changed = true;
  return true;
}

}  // namespace parts::core
