#pragma once
// Timelines of a flat: layers in file order, each with its per-frame keys. Timelines and
// layers are counted objects: players hold the ones they show; keys live in their layer.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundation/common/ref_forms.h"
#include "foundation/fileimage/byte_reader.h"
#include "parts/core/geometry/draw_state.h"

namespace parts::flat {

// The picture of a graphic layer at one frame. `values` are what the key applies to the
// state its layer inherits (position, magnification, rotation, colours, alpha, surface
// area, draw filter, texture filtering, origin and origin mode, flips; shown, no clipper).
struct SFlatGraphicKey {
  core::SPartValues values;

  // Every field of the record for the version; false (key unchanged) when one does not fit.
  bool Read(fileimage::CByteReader& in, int32_t version);
};

// A sound key; the name is always empty in files (the layer's item names the sound).
struct SFlatSoundKey {
  std::string name;
};

struct SFlatScriptKey {
  int32_t jumpFrame = -1;  // -1: no jump
  bool stop = false;
  std::string label;

  // Tagged commands up to tag 0; false when a command does not fit.
  bool Read(fileimage::CByteReader& in);
};

class CFlatLayerData final : public common::CPlainRefCount<IInterface> {
public:
  // The layer record for the version; false when it does not fit, when a graphic layer
  // has a negative frame count or a sound or script layer has one frame twice.
  bool Read(fileimage::CByteReader& in, int32_t version);
  // The sound layer every main timeline gets: frames 0..0, one sound key at frame 0.
  void InitRootSound();

  int32_t GetType() const { return m_type; }
  const std::string& GetName() const { return m_name; }
  const std::string& GetItemName() const { return m_itemName; }
  int32_t GetStartFrame() const { return m_startFrame; }
  int32_t GetFrameCount() const { return m_frameCount; }
  // start + count - 1, without overflow.
  int64_t GetLastFrame() const { return int64_t(m_startFrame) + m_frameCount - 1; }

  // Graphic layers only: the key at a frame of [start, start + key count); null elsewhere.
  const SFlatGraphicKey* GetKey(int32_t frame) const;
  bool HasKey(int32_t frame) const { return GetKey(frame) != nullptr; }
  float GetKeyX(int32_t frame) const;
  float GetKeyY(int32_t frame) const;
  const std::vector<SFlatGraphicKey>& GetGraphicKeys() const { return m_graphicKeys; }
  const std::map<int32_t, SFlatSoundKey>& GetSoundKeys() const { return m_soundKeys; }
  const std::map<int32_t, SFlatScriptKey>& GetScriptKeys() const { return m_scriptKeys; }

private:
  bool ReadGraphicKeys(fileimage::CByteReader& in, int32_t version);
  bool ReadSoundKeys(fileimage::CByteReader& in);
  bool ReadScriptKeys(fileimage::CByteReader& in);

  int32_t m_type = 0;
  std::string m_name;
  std::string m_itemName;
  int32_t m_startFrame = 0;
  int32_t m_frameCount = 0;
  std::vector<SFlatGraphicKey> m_graphicKeys;
  std::map<int32_t, SFlatSoundKey> m_soundKeys;
  std::map<int32_t, SFlatScriptKey> m_scriptKeys;
};

class CFlatTimeLineData final : public common::CPlainRefCount<IInterface> {
public:
  ~CFlatTimeLineData() override;

  // A timeline record: the layer count (0 or top bit set: none), then the layers.
  bool Read(fileimage::CByteReader& in, int32_t version);
  // Releases the layers; the end frame becomes -1.
  void Clear();
  // Appends the root sound layer and raises the end frame to at least 0.
  void AddRootSoundLayer();

  // Held by the timeline; a player adds its own reference to keep one.
  const std::vector<CFlatLayerData*>& GetLayers() const { return m_layers; }
  // The largest last frame of the layers; -1 without layers.
  int32_t GetEndFrame() const { return m_endFrame; }

private:
  void Append(CFlatLayerData* layer);

  std::vector<CFlatLayerData*> m_layers;  // one reference each
  int32_t m_endFrame = -1;
};

}  // namespace parts::flat
