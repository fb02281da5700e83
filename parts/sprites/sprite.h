#pragma once
// The common face of every sprite kind a plain part shows in its state slots (kinds 15..26).
// Counted: a sprite starts at 1 and the release that reaches 0 deletes it. Draw queues what
// SetDrawState prepared; the holder calls SetDrawState before Draw every frame.
#include <cstdint>
#include <string>
#include <vector>

#include "contracts/definitions/exreader.h"
#include "foundation/common/interface.h"
#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"
#include "parts/core/geometry/draw_state.h"

namespace parts::sprites {

class CSpriteSurface;

class CSprite : public IInterface {
public:
  virtual int32_t GetType() const = 0;
  virtual bool IsUpdated() const = 0;
  virtual void ClearUpdated() = 0;
  // Queues the drawable(s) shown this frame in the sprite scene.
  virtual void Draw() = 0;
  virtual void SetDrawState(const core::SDrawState& state) = 0;
  virtual void SetMipmap(bool on) = 0;
  // Has content to show (drives the holder's empty-state fallback).
  virtual bool IsExist() const = 0;
  // Whether the screen point hits the sprite drawn with that state; with the pixel test the
  // pixel under the point must not be transparent.
  virtual bool HitTest(int32_t x, int32_t y, const core::SDrawState& state, bool pixelTest) = 0;
  virtual int32_t GetWidth() const = 0;
  virtual int32_t GetHeight() const = 0;
  virtual void AddTime(int32_t elapsedMs) {}
  virtual void ResetTime() {}
  // The kind's own save record (after the kind code the holder writes).
  virtual bool Save(fileimage::CFileImageMaker& out) const = 0;
  virtual bool Load(int32_t version, fileimage::CFileImageAnalyser& in) = 0;
  // Definition text: key = value lines, each prefix + line + CR LF.
  virtual bool Dump(const std::string& prefix, std::string& text) const = 0;
  virtual bool LoadEX(int32_t version, IEXTreeReader* node) = 0;
  // Appends the sprite surfaces the kind draws through (not owned by the caller).
  virtual void GetSurfaces(std::vector<CSpriteSurface*>& list) {}
  // The drawable other parts are masked by when this sprite's part clips them; not owned.
  virtual IInterface* GetDrawable() const { return nullptr; }
  // The part's change of size handed down by its anchors (kinds that follow it resize).
  virtual void ApplySizeChange(float widthChange, float heightChange) {}

protected:
  virtual ~CSprite() = default;
};

}  // namespace parts::sprites
