#pragma once
// Kind 23: draws nothing; keeps a CG's alpha channel as a byte map and answers hit tests
// by the alpha under the point, so a part is clickable exactly where a picture is opaque.
#include <vector>

#include "foundation/common/ref_forms.h"
#include "parts/sprites/dump_text.h"
#include "parts/sprites/sprite.h"

namespace parts::sprites {

struct SSpriteServices;

inline constexpr int32_t kCGDetectionSpriteKind = 23;

class CCGDetectionSprite final : public common::CPlainRefCount<CSprite> {
public:
  explicit CCGDetectionSprite(const SSpriteServices& services) : m_services(&services) {}
  int32_t GetType() const override { return kCGDetectionSpriteKind; }
  bool IsUpdated() const override { return m_updated; }
  void ClearUpdated() override { m_updated = false; }
  void Draw() override {}
  void SetDrawState(const core::SDrawState&) override {}
  void SetMipmap(bool) override {}
  bool IsExist() const override { return true; }
  // Always tests the alpha (the pixel-test flag is not used). A mirrored transform is
  // never hit.
  bool HitTest(int32_t x, int32_t y, const core::SDrawState& state, bool pixelTest) override;
  int32_t GetWidth() const override { return EffectiveArea().width; }
  int32_t GetHeight() const override { return EffectiveArea().height; }
  bool Save(fileimage::CFileImageMaker& out) const override;
  bool Load(int32_t version, fileimage::CFileImageAnalyser& in) override;
  bool Dump(const std::string& prefix, std::string& text) const override;
  bool LoadEX(int32_t version, IEXTreeReader* node) override;

  // Keeps the CG's alpha map (empty for a CG without alpha); false when it cannot be
  // loaded (map empty, name and size kept).
  bool SetCG(const std::string& name);
  // No range check; marked only when a value differs.
  void SetSurfaceArea(int32_t x, int32_t y, int32_t width, int32_t height);
  const std::string& GetCGName() const { return m_name; }
  const SArea& GetSurfaceArea() const { return m_area; }

private:
  SArea EffectiveArea() const;

  std::string m_name;
  std::vector<uint8_t> m_alpha;
  int32_t m_width = 0;
  int32_t m_height = 0;
  SArea m_area;
  bool m_updated = true;
  const SSpriteServices* m_services;  // borrowed
};

}  // namespace parts::sprites
