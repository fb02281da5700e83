// The flat sprite's save record, dump lines and definition keys.
#include "foundation/common/sjis.h"
#include "parts/flat/flat_sprite.h"
#include "parts/sprites/dump_text.h"

namespace parts::flat {

// Load reads these fields in the same order. The current frame is not part of the record.
bool CFlatSprite::Save(fileimage::CFileImageMaker& out) const
{
  out.WriteString(m_name);
  out.WriteInt(m_area.x);
  out.WriteInt(m_area.y);
  out.WriteInt(m_area.width);
  out.WriteInt(m_area.height);
  return m_proxy.Save(out);
}

// The record: docs/save-format.md, "Flat sprite".
bool CFlatSprite::Load(int32_t version, fileimage::CFileImageAnalyser& in)
{
  // Read into locals, so a record that ends within these fields leaves the sprite as it was.
  std::string name;
  sprites::SArea area;
  if (!in.ReadString(name) || !in.ReadInt(area.x) || !in.ReadInt(area.y) || !in.ReadInt(area.width) ||
      !in.ReadInt(area.height))
    return false;
  // The substitutions are loaded before the flat, because views ask for them while binding. If the
  // flat cannot be had, the new pairs stay although the result is false.
  if (!m_proxy.Load(version, in) || !SetFlat(name)) return false;
  SetSurfaceArea(area.x, area.y, area.width, area.height);
  m_view->FastForward();
  // Set here because SetFlat with an unchanged name and a refused area both leave the flag alone.
  m_changed = true;
  return true;
}

// The labels before each value match the keys LoadEX reads.
bool CFlatSprite::Dump(const std::string& prefix, std::string& text) const
{
  sprites::AppendDumpLine(text, prefix,
                          std::string(common::SJIS("フラット名 = \"")) + sprites::EscapeDumpString(m_name) + "\"");
  sprites::AppendDumpLine(text, prefix,
                          std::string(common::SJIS("サーフェイスエリア = ")) + sprites::FormatArea(m_area));
  sprites::AppendDumpLine(text, prefix,
                          std::string(common::SJIS("カレントフレーム = ")) + std::to_string(m_view->GetCurrentFrame()));
  return m_proxy.Dump(prefix, text);
}

bool CFlatSprite::LoadEX(int32_t, IEXTreeReader* node)
{
  m_proxy.LoadEX(node);
  if (!SetFlat(sprites::ReadString(node, common::SJIS("フラット名"), ""))) return false;
  bool found = false;
  const sprites::SArea area = sprites::ReadArea(node, common::SJIS("サーフェイスエリア"), &found);
  // A missing area resets to zero, while one with a negative value, such as a width of -1, is
  // ignored and the previous area stays.
  if (!found) {
    m_area = {};
  } else if (area.x >= 0 && area.y >= 0 && area.width >= 0 && area.height >= 0) {
    m_area = area;
  }
  m_changed = true;
  // The frame is set after the flat, as it applies to the view's bound flat; its result is not
  // checked.
  SetCurrentFrame(sprites::ReadInt(node, common::SJIS("カレントフレーム"), 0));
  m_changed = true;
  return true;
}

}  // namespace parts::flat
