#pragma once
// A flat part's own substitutions: pictures and sounds put in place of items of the shared
// flat, named by the item's key, and the part's play rate. Each flat sprite owns one; its
// views ask it whenever they bind a picture or a sound. A change of pairs reaches views
// already bound only when the caller re-applies the key (CFlatLayerView::ApplyCGProxy,
// ApplySoundProxy). Keys are kept and looked up in their lookup form.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "contracts/definitions/exreader.h"
#include "contracts/graphics/surface.h"
#include "foundation/common/interface.h"
#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"
#include "parts/sprites/parts_sound.h"
#include "parts/sprites/sprite_services.h"

namespace parts::flat {

class CFlatProxyData {
public:
  // The pictures are loaded through the services' CG manager (borrowed).
  explicit CFlatProxyData(const sprites::SSpriteServices& services) : m_services(&services) {}
  virtual ~CFlatProxyData() = default;
  CFlatProxyData(const CFlatProxyData&) = delete;
  CFlatProxyData& operator=(const CFlatProxyData&) = delete;

  // The picture is loaded through the CG manager; a CG that does not exist still makes
  // a pair, without a picture (the views then show the flat's own).
  void SetCGPair(std::string_view key, const std::string& cgName);
  std::string GetCGPair(std::string_view key) const;
  void RemoveCGPair(std::string_view key);
  void ClearCGPairs() { m_cgPairs.clear(); }
  const sprites::SSpriteServices& GetServices() const { return *m_services; }
  bool HasCGPair(std::string_view key) const;
  // Not referenced for the caller; null without a pair or picture.
  ISurface* FindCG(std::string_view key) const;
  // The pair's picture size; the outputs are left as they are without one.
  void GetCGSize(std::string_view key, int32_t& width, int32_t& height) const;

  // A named sound of the flats' sound set.
  void SetSoundPair(std::string_view key, const std::string& soundName);
  std::string GetSoundPair(std::string_view key) const;
  void RemoveSoundPair(std::string_view key);
  void ClearSoundPairs() { m_soundPairs.clear(); }
  // Not referenced for the caller; null without a pair.
  sprites::ISound* FindSound(std::string_view key) const;

  // Milliseconds of part time are multiplied by it before they reach the flat's clock.
  float GetPlayRate() const { return m_playRate; }
  void SetPlayRate(float rate) { m_playRate = rate; }

  size_t GetCGPairCount() const { return m_cgPairs.size(); }
  size_t GetSoundPairCount() const { return m_soundPairs.size(); }

  // The save record: CG pairs, sound pairs, play rate.
  bool Save(fileimage::CFileImageMaker& out) const;
  // Both lists are cleared first; false at the first field that does not fit (the pairs
  // read before it stay). Records before version 3 store sound numbers, named "%05d".
  bool Load(int32_t version, fileimage::CFileImageAnalyser& in);
  bool Dump(const std::string& prefix, std::string& text) const;
  bool LoadEX(IEXTreeReader* node);

private:
  struct SCGPair {
    std::string name;
    common::CRef<ISurface> picture;
  };
  struct SSoundPair {
    std::string name;
    common::CRef<sprites::ISound> sound;
  };

  std::map<std::string, SCGPair, std::less<>> m_cgPairs;
  std::map<std::string, SSoundPair, std::less<>> m_soundPairs;
  float m_playRate = 1.0f;
  const sprites::SSpriteServices* m_services;
};

}  // namespace parts::flat
