#pragma once
// The properties every part has, whatever its view: position, colours, flips, links to
// other parts, input flags, the tree links (parent number and ordered child list) and the
// rest, plus a changed flag. The model draws nothing; the part's per-frame update reads
// it. Three persistent forms: the binary record of the save data (read by save-data
// version), the definition-text dump and its load.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "contracts/definitions/exreader.h"
#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"
#include "parts/core/geometry/projection.h"

namespace parts::core {

// The four sound names of a part (all empty at first). Most parts have none: the names are
// kept apart, made when one is first written, so that such a part holds a pointer alone.
class CSoundNames {
public:
  static constexpr size_t kCount = 4;
  CSoundNames() = default;
  CSoundNames(const CSoundNames& other) : m_names(other.m_names ? std::make_unique<Names>(*other.m_names) : nullptr) {}
  CSoundNames& operator=(const CSoundNames& other)
  {
    if (this != &other) m_names = other.m_names ? std::make_unique<Names>(*other.m_names) : nullptr;
    return *this;
  }
  CSoundNames(CSoundNames&&) noexcept = default;
  CSoundNames& operator=(CSoundNames&&) noexcept = default;

  // kind 0..3.
  const std::string& operator[](size_t kind) const { return m_names ? (*m_names)[kind] : None(); }
  // The name to write, the names made first when there are none yet.
  std::string& Write(size_t kind)
  {
    if (!m_names) m_names = std::make_unique<Names>();
    return (*m_names)[kind];
  }
  // Every name empty; the room made for them, if any, is kept.
  void Clear()
  {
    if (m_names)
      for (std::string& name : *m_names) name.clear();
  }

  // The empty name.
  static const std::string& None();

private:
  using Names = std::array<std::string, kCount>;
  std::unique_ptr<Names> m_names;
};

// Field defaults as a fresh part has them. What a part's update, z sort and draw read on a
// frame where nothing changes comes first, together.
struct SModelData {
  int32_t updateLock = 0;
  int32_t alphaClipper = 0;
  int32_t onCursorShowLink = 0;
  float onCursorLinkRate = 0.0f;  // run-time only: not saved, not dumped
  int32_t scrollXLink = 0;
  int32_t scrollYLink = 0;
  int32_t scrollAlphaLink = 0;
  int32_t checkBoxShowLink = 0;
  int32_t parent = 0;
  int32_t z = 0;
  int32_t alpha = 255;
  bool show = true;
  bool messageWindowShowLink = false;
  bool messageWindowEffectLink = false;
  bool positionAsRate = false;
  bool gazeUpdate = false;
  bool anchorTop = false;
  bool anchorBottom = false;
  bool anchorLeft = false;
  bool anchorRight = false;
  bool click = false;
  bool stateLock = false;
  bool mipmap = false;

  int32_t userValue = -1;
  bool saveFlag = true;
  float x = 0.0f;
  float y = 0.0f;
  int32_t originX = 0;
  int32_t originY = 0;
  int32_t originMode = 1;
  bool verticalFlip = false;
  bool horizontalFlip = false;
  int32_t addColor[3] = {0, 0, 0};
  int32_t mulColor[3] = {255, 255, 255};
  int32_t drawFilter = 0;
  float magnificationX = 1.0f;
  float magnificationY = 1.0f;
  float rotationX = 0.0f;
  float rotationY = 0.0f;
  float rotationZ = 0.0f;
  int32_t area[4] = {0, 0, 0, 0};  // x, y, width, height
  int32_t margin[4] = {0, 0, 0, 0};
  int32_t textureFiltering = 1;
  int32_t skipRate = 3;
  std::vector<int32_t> children;
  bool passCursor = false;
  bool drag = false;
  int32_t swipe = 0;  // stored as one byte in the record
  bool pixelDecide = false;
  CSoundNames soundNames;
  int32_t timeReset[4] = {1, 1, 1, 1};
};

// Maps a part number to its name in surrounding definition text, and back.
using PartNamer = std::function<std::string(int32_t number)>;
using PartResolver = std::function<int32_t(const std::string& name)>;

class CGUIModel {
public:
  // The projection of the base game size at 30 degrees.
  CGUIModel(int32_t baseWidth, int32_t baseHeight);
  ~CGUIModel() = default;

  const SModelData& Data() const { return m_data; }
  bool IsChanged() const { return m_changed; }
  // Clearing a flag that is clear writes nothing (every part's is cleared every frame).
  void SetChanged(bool changed)
  {
    if (changed) {
      m_changed = true;
      ++m_dataSerial;
    } else if (m_changed) {
      m_changed = false;
    }
  }
  // Moves on with every change that marks the model changed and with every load, so that a
  // part can tell that what it derived from the data still holds. The four setters below
  // that leave the model unmarked leave it too.
  uint64_t GetDataSerial() const { return m_dataSerial; }

  // Stores a value and marks the model changed only when it differs.
  template <class T>
  void Set(T SModelData::*field, const T& value)
  {
    if (m_data.*field == value) return;
    m_data.*field = value;
    MarkChanged();
  }
  // Stored without marking the model changed.
  void SetUserValue(int32_t value) { m_data.userValue = value; }
  void SetSaveFlag(bool on) { m_data.saveFlag = on; }
  void SetStateLock(bool on) { m_data.stateLock = on; }
  void SetUpdateLock(int32_t value) { m_data.updateLock = value; }
  // Each channel clamped to 0..255.
  void SetAddColor(int32_t r, int32_t g, int32_t b);
  void SetMulColor(int32_t r, int32_t g, int32_t b);
  void SetAlpha(int32_t alpha);
  void SetPosition(float x, float y);
  void SetDisplayArea(int32_t x, int32_t y, int32_t width, int32_t height);
  void SetMargin(int32_t a, int32_t b, int32_t c, int32_t d);
  // Also resets the on-cursor link rate to 0.
  void SetOnCursorShowLink(int32_t number);
  void SetOnCursorLinkRate(float rate) { Set(&SModelData::onCursorLinkRate, rate); }
  // Kinds outside 0..3 are ignored (false).
  bool SetSoundName(const std::string& name, int32_t kind);
  const std::string& GetSoundName(int32_t kind) const;
  // Moves on whenever a sound name may have changed (a set that changed one, every load),
  // so a view compares the names only after a change.
  uint64_t GetSoundNamesSerial() const { return m_soundNamesSerial; }
  // States outside 0..3 are ignored (false) / read as 0.
  bool SetTimeReset(int32_t state, int32_t value);
  int32_t GetTimeReset(int32_t state) const;

  void AddChild(int32_t number);
  void InsertChild(int32_t index, int32_t number);
  void RemoveChild(int32_t number);
  int32_t GetChildCount() const { return static_cast<int32_t>(m_data.children.size()); }
  // 0 outside 0..count-1.
  int32_t GetChild(int32_t index) const;
  bool IsChild(int32_t number) const;
  int32_t IndexOfChild(int32_t number) const;
  // Replaces the child list as it is (used when relinking after a load).
  void SetChildren(std::vector<int32_t> children);
  // Empties the child list as SetChildren({}) does and hands over what it held.
  std::vector<int32_t> TakeChildren();
  // Moves on with every edit of any model's child list (loads included), whatever its
  // table: a walk kept over a tree holds while this and its table's slot serial stay.
  static uint64_t GetChildListSerial() { return s_childListSerial.load(std::memory_order_relaxed); }

  // Worked out on first use: only a controller's root part asks for it.
  CProjection& GetProjection() { return const_cast<CProjection&>(std::as_const(*this).GetProjection()); }
  const CProjection& GetProjection() const;

  void Save(fileimage::CFileImageMaker& out) const;
  // False at the first short read or unterminated string; fields read before keep their
  // new values. Marks the model changed on success.
  bool Load(fileimage::CFileImageAnalyser& in, int32_t version);
  // Appends the 39 CR LF lines, each starting with `prefix`.
  bool Dump(const std::string& prefix, std::string& text, const PartNamer& name) const;
  // Reads the 39 keys of a definition node; a missing key gives 0, 0.0, false or "".
  bool LoadEX(IEXTreeReader* node, const PartResolver& resolve);

private:
  void MarkChanged()
  {
    m_changed = true;
    ++m_dataSerial;
  }
  void SetChannels(int32_t (&channels)[3], int32_t r, int32_t g, int32_t b);
  static void ChildListsChanged();
  // Read once a part by the update along a kept walk, so it is read in line.
  static inline std::atomic<uint64_t> s_childListSerial{1};

  // The serials and the flag a frame reads and clears sit right before the data's front.
  uint64_t m_dataSerial = 1;
  uint64_t m_soundNamesSerial = 1;
  bool m_changed = true;
  SModelData m_data;
  int32_t m_baseWidth;
  int32_t m_baseHeight;
  // Made by the first GetProjection: only a controller's root part asks, so other parts
  // keep a pointer's room for it.
  mutable std::unique_ptr<CProjection> m_projection;
};

}  // namespace parts::core
