/*
 * Shows one picture, or a rectangle of it, through the sprite surface the object owns. SetCG
 * chooses among three sources, an empty name, a save-folder file and the CG manager, and commits
 * name and deform only after the picture has loaded. The area is kept apart from the picture, and
 * changing it makes the surface forget its drawn state. The clipping and the missing-picture
 * report are free functions, so sprites of other kinds can use them too.
 */
#include "parts/sprites/cg_sprite.h"

#include <algorithm>

#include "foundation/common/saturate.h"
#include "foundation/common/sjis.h"
#include "foundation/filesystem/file_functions.h"
#include "foundation/format/format.h"
#include "graphics/cgmanager/cg_manager.h"
#include "graphics/spriteengine/sprite.h"
#include "parts/sprites/save_cg_path.h"
#include "parts/sprites/sprite_services.h"
#include "parts/sprites/text_line_sprite.h"

namespace parts::sprites {

// Moving a negative corner to 0 does not shorten the size: x -10 with width 50 gives 0 and 50.
// Only the far edge cuts: in a picture 100 wide, x 80 with width 50 gives width 20. A corner
// beyond the picture gives a negative size, x 120 with width 10 giving -20, so callers must expect
// sizes below 1.
SArea ClipSurfaceArea(const SArea& area, int32_t pictureWidth, int32_t pictureHeight, bool whole)
{
  if (whole) return {0, 0, pictureWidth, pictureHeight};
  SArea r;
  r.x = std::max(area.x, 0);
  r.y = std::max(area.y, 0);
  r.width =
      int64_t{area.width} + r.x > pictureWidth ? common::SaturateToInt32(int64_t{pictureWidth} - r.x) : area.width;
  r.height =
      int64_t{area.height} + r.y > pictureHeight ? common::SaturateToInt32(int64_t{pictureHeight} - r.y) : area.height;
  return r;
}

void ReportMissingCG(const SSpriteServices& services, const std::string& name)
{
  services.Report(Format(common::SJIS("ＣＧファイルが存在しませんでした。\n【%s】\n\n"), name.c_str()));
}

SArea CCGSprite::EffectiveArea() const
{
  // One size of zero or less is enough here to select the whole picture; the gauge and detection
  // sprites need both.
  return ClipSurfaceArea(m_area, m_surface.GetWidth(), m_surface.GetHeight(), m_area.width <= 0 || m_area.height <= 0);
}

int32_t CCGSprite::GetWidth() const { return m_surface.HasDrawable() ? EffectiveArea().width : 0; }
int32_t CCGSprite::GetHeight() const { return m_surface.HasDrawable() ? EffectiveArea().height : 0; }

IInterface* CCGSprite::GetDrawable() const { return m_surface.GetDrawable(); }

bool CCGSprite::HitTest(int32_t x, int32_t y, const core::SDrawState& state, bool pixelTest)
{
  return m_surface.HitTest(x, y, state, m_area, pixelTest);
}

bool CCGSprite::SetCG(const std::string& name, int32_t deform)
{
  if (name == m_name && deform == m_deform) return true;
  // An empty name skips the existence check and the report. The result of the load is not looked
  // at, so the call succeeds and the name becomes empty.
  if (name.empty()) {
    m_surface.LoadCG(name);
  } else if (IsSaveCGName(name)) {
    std::string path;
    // A save name that does not resolve and a resolved file that is not there are reported alike,
    // with the name as given rather than the path.
    if (!ResolveSaveCGPath(m_surface.GetServices(), name, path) || !filesystem::IsFileExist(path)) {
      ReportMissingCG(m_surface.GetServices(), name);
      return false;
    }
    if (!m_surface.LoadCGFileWithDeform(path, deform)) return false;
  } else {
    cgmanager::CCGManager* manager = m_surface.GetServices().cgManager;
    if (!manager || !manager->IsExistCG(name)) {
      ReportMissingCG(m_surface.GetServices(), name);
      return false;
    }
    if (!m_surface.LoadCGWithDeform(name, deform)) return false;
  }
  // Reached only after a successful load. A failed name is never stored, so asking for it again
  // tries again instead of stopping at the equality test above.
  m_name = name;
  m_deform = deform;
  m_updated = true;
  return true;
}

void CCGSprite::SetSurfaceArea(int32_t x, int32_t y, int32_t width, int32_t height)
{
  if (x < 0 || y < 0 || width < 0 || height < 0) return;
  SetArea({x, y, width, height});
  m_updated = true;
}

bool CCGSprite::Save(fileimage::CFileImageMaker& out) const
{
  out.WriteString(m_name);
  out.WriteInt(m_deform);
  out.WriteInt(m_area.x);
  out.WriteInt(m_area.y);
  out.WriteInt(m_area.width);
  out.WriteInt(m_area.height);
  return true;
}

// The record: docs/save-format.md, "CG sprite".
bool CCGSprite::Load(int32_t version, fileimage::CFileImageAnalyser& in)
{
  std::string name;
  int32_t deform = 0;
  SArea area;
  if (!in.ReadString(name) || !in.ReadInt(deform) || !in.ReadInt(area.x) || !in.ReadInt(area.y) ||
      !in.ReadInt(area.width) || !in.ReadInt(area.height))
    return false;
  // The picture comes first: if it fails, the area is still the old one. A record with a negative
  // area value still loads, but SetSurfaceArea ignores that area.
  if (!SetCG(name, deform)) return false;
  SetSurfaceArea(area.x, area.y, area.width, area.height);
  m_updated = true;
  return true;
}

bool CCGSprite::Dump(const std::string& prefix, std::string& text) const
{
  AppendDumpLine(text, prefix, common::SJIS("ＣＧ名 = \"") + EscapeDumpString(m_name) + "\"");
  AppendDumpLine(text, prefix, common::SJIS("変形 = ") + std::to_string(m_deform));
  AppendDumpLine(text, prefix, common::SJIS("サーフェイスエリア = ") + FormatArea(m_area));
  return true;
}

bool CCGSprite::LoadEX(int32_t version, IEXTreeReader* node)
{
  if (!SetCG(ReadString(node, common::SJIS("ＣＧ名"), ""), ReadInt(node, common::SJIS("変形"), 0))) return false;
  bool found = false;
  const SArea area = ReadArea(node, common::SJIS("サーフェイスエリア"), &found);
  // A missing key resets the area to zeros, which means the whole picture. An array with a
  // negative value leaves the present area alone.
  if (!found)
    SetArea({});
  else if (area.x >= 0 && area.y >= 0 && area.width >= 0 && area.height >= 0)
    SetArea(area);
  m_updated = true;
  return true;
}

}  // namespace parts::sprites
